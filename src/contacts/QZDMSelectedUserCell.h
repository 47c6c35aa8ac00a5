#pragma once
// A picked user in the picker's strip: only the avatar, at the bottom left
// of the row (the strip is a table turned on its side).
#include "auth/QZNetworkUserBaseCell.h"

class QZDMSelectedUserCell : public QZNetworkUserBaseCell {
 public:
  using QZNetworkUserBaseCell::QZNetworkUserBaseCell;
  static std::shared_ptr<QZDMSelectedUserCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                            const std::string& reuseIdentifier);
  void layoutSubviews() override;
};
