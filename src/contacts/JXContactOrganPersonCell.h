#pragma once
// The organisation tree's person row (also the favourites list's): a larger
// avatar and the job title under the name instead of the department, which
// the tree already shows.
#include "contacts/JXContactPersonViewCell.h"

class JXContactOrganPersonCell : public JXContactPersonViewCell {
 public:
  using JXContactPersonViewCell::JXContactPersonViewCell;
  static std::shared_ptr<JXContactOrganPersonCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                                const std::string& reuseIdentifier);

  void layoutSubviews() override;
};
