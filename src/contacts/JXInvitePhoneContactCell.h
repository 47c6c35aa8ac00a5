/*
 * Declares a row with a name and a selection mark, where both setters end in setCheckedAnimated so
 * that the flag never changes without the mark.
 */
#pragma once
// An address-book entry of an invite-by-phone list that can be chosen.
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// A forward declaration is enough for the shared_ptr here; code that calls into selectStateView()
// needs the full header.
class JXSelectStateView;

class JXInvitePhoneContactCell : public platform::ui::TableViewCell {
 public:
  using TableViewCell::TableViewCell;
  static std::shared_ptr<JXInvitePhoneContactCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                                const std::string& reuseIdentifier);
  bool checked() const { return checked_; }
  void setChecked(bool checked) { setCheckedAnimated(checked, false); }
  void setCheckedAnimated(bool checked, bool animated);
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<JXSelectStateView>& selectStateView() const { return selectStateView_; }

 private:
  // Matches no mark being set yet; the view behind the mark exists only after the factory has run.
  bool checked_ = false;
  std::shared_ptr<platform::ui::Label> nameLabel_;
  std::shared_ptr<JXSelectStateView> selectStateView_;
};
