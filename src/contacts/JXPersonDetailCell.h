/*
 * Declares a table row that can hold a contact way and action buttons at the same time; the layout
 * pass chooses which is seen, so neither setter has to clear the other.
 */
#pragma once
// A contact-way row with an icon (mail or phone) and, instead, up to two
// action buttons at its bottom corners.
#include "lorvist_common/net/ContactDataModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <vector>

class JXPersonDetailCell : public platform::ui::TableViewCell {
 public:
  using Buttons = std::vector<std::shared_ptr<platform::ui::Button>>;

  using TableViewCell::TableViewCell;
  // Rows must come from here: it runs build, which makes the subviews that layoutSubviews uses
  // without a null check.
  static std::shared_ptr<JXPersonDetailCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                          const std::string& reuseIdentifier);

  const std::shared_ptr<ContactDataModel>& contact() const { return contact_; }
  void setContact(const std::shared_ptr<ContactDataModel>& contact);
  const std::optional<Buttons>& buttons() const { return buttons_; }
  // Only the first two are shown.
  void setButtons(const std::optional<Buttons>& buttons);
  void setSelectionStyle(platform::ui::TableViewCellSelectionStyle style);

  const std::shared_ptr<platform::ui::ImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::ui::Label>& contactTextLabel() const { return contactTextLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& separateLineImageView() const { return separateLineImageView_; }

  void layoutSubviews() override;

 private:
  void build();
  std::shared_ptr<platform::ui::ImageView> iconImageView_;
  std::shared_ptr<platform::ui::Label> contactTextLabel_;
  std::shared_ptr<platform::ui::ImageView> separateLineImageView_;
  // Absent and empty both let the contact show.
  std::optional<Buttons> buttons_;
  // May be null; if there are no buttons either, the icon, text and line are hidden.
  std::shared_ptr<ContactDataModel> contact_;
};
