#pragma once
// A person row of the picking screens: the check mark left of the avatar,
// the name and the job title. The screen decides the mark.
#include "contacts/JXContactPersonCell.h"
#include "dazarur_common/Classes/Views/JXSelectStateView.h"

class JXContactPersonMultipleChoiceCell : public JXContactPersonCell {
 public:
  using JXContactPersonCell::JXContactPersonCell;
  static std::shared_ptr<JXContactPersonMultipleChoiceCell> initWithStyleReuseIdentifier(
      platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  bool checked() const { return checked_; }
  void setChecked(bool checked) { setCheckedAnimated(checked, false); }
  virtual void setCheckedAnimated(bool checked, bool animated);
  void setPerson(const std::shared_ptr<PersonSimpleDataModel>& person);
  const std::shared_ptr<JXSelectStateView>& selectStateView() const { return selectStateView_; }

  void layoutSubviews() override;

 protected:
  void setUpMark();
  bool checked_ = false;
  std::shared_ptr<JXSelectStateView> selectStateView_;
};
