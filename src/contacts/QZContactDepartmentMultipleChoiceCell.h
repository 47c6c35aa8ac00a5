#pragma once
// The row that chooses a whole department: its name and the check mark.
#include "contacts/JXContactPersonMultipleChoiceCell.h"

class QZContactDepartmentMultipleChoiceCell : public JXContactPersonMultipleChoiceCell {
 public:
  using JXContactPersonMultipleChoiceCell::JXContactPersonMultipleChoiceCell;
  static std::shared_ptr<QZContactDepartmentMultipleChoiceCell> initWithStyleReuseIdentifier(
      platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  void setDepartmentName(const std::string& name);
  void layoutSubviews() override;
};
