#pragma once
// The user row of the friends and followers lists: the base row with the
// user's latest status under the name, on the shared stroked separator
// background.
#include "auth/QZNetworkUserBaseCell.h"

class QZNetworkUserCell : public QZNetworkUserBaseCell {
 public:
  using QZNetworkUserBaseCell::QZNetworkUserBaseCell;
  static std::shared_ptr<QZNetworkUserCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                         const std::string& reuseIdentifier);
  void setUser(const std::shared_ptr<QZUser>& user);
  const std::shared_ptr<platform::ui::Label>& statusLabel() const { return statusLabel_; }

  void setSelectedAnimated(bool selected, bool animated) override;
  void setHighlightedAnimated(bool highlighted, bool animated) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> statusLabel_;
};
