#pragma once
// One colleague row of the address-book lists: avatar, name, department and
// the favourite star, which shows only when the list asks for it and the
// colleague is a favourite. The list's owner loads the avatar picture.
#include "dazarur_common/Classes/Model/V2/QZABPerson.h"
#include "dazarur_common/Classes/Views/QZUserAvatarView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class QZABPersonCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kStarImage = "favoried.png";
  static constexpr const char* kSeparatorImage = "address_book_separator_line_v2.png";

  using TableViewCell::TableViewCell;
  static std::shared_ptr<QZABPersonCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                      const std::string& reuseIdentifier);

  const std::shared_ptr<QZUserAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& departmentLabel() const { return departmentLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& starView() const { return starView_; }
  const std::shared_ptr<platform::ui::ImageView>& separatorImageView() const { return separatorImageView_; }
  const std::shared_ptr<QZABPerson>& person() const { return person_; }
  void setPerson(std::shared_ptr<QZABPerson> person) { person_ = std::move(person); }
  // Fills the row from the person; the star only with `showStar` on a favourite.
  void update(bool showStar);

  void setSelectedAnimated(bool selected, bool animated) override;
  void layoutSubviews() override;

 private:
  void _setupABPersonCell();

  std::shared_ptr<QZUserAvatarView> avatarView_;
  std::shared_ptr<platform::ui::Label> nameLabel_, departmentLabel_;
  std::shared_ptr<platform::ui::ImageView> starView_, separatorImageView_;
  std::shared_ptr<QZABPerson> person_;
};
