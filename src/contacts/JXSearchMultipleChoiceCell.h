#pragma once
// A search hit in the picking screens: the search row with its check mark
// at the right end.
#include "contacts/JXSearchCell.h"
#include "dazarur_common/Classes/Views/JXSelectStateView.h"

class JXSearchMultipleChoiceCell : public JXSearchCell {
 public:
  using JXSearchCell::JXSearchCell;
  static std::shared_ptr<JXSearchMultipleChoiceCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                                  const std::string& reuseIdentifier);

  bool checked() const { return checked_; }
  void setChecked(bool checked) { setCheckedAnimated(checked, false); }
  void setCheckedAnimated(bool checked, bool animated);
  const std::shared_ptr<JXSelectStateView>& selectStateView() const { return selectStateView_; }

  void layoutSubviews() override;

 private:
  bool checked_ = false;
  std::shared_ptr<JXSelectStateView> selectStateView_;
};
