/*
 * Declares a row that only holds its label and delete button for the list to fill in and wire up.
 */
#pragma once
// A typed number of an invite-by-phone list, with its delete button.
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class JXInviteInputContactCell : public platform::ui::TableViewCell {
 public:
  using TableViewCell::TableViewCell;
  static std::shared_ptr<JXInviteInputContactCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                                const std::string& reuseIdentifier);
  const std::shared_ptr<platform::ui::Label>& phoneNumberLabel() const { return phoneNumberLabel_; }
  const std::shared_ptr<platform::ui::Button>& deleteBtn() const { return deleteBtn_; }

 private:
  // Null until initWithStyleReuseIdentifier has run; the inherited constructors alone do not
  // create the label or the button.
  std::shared_ptr<platform::ui::Label> phoneNumberLabel_;
  std::shared_ptr<platform::ui::Button> deleteBtn_;
};

