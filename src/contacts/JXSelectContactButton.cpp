/*
 * Styles a button for one contact and keeps that contact with it, so whoever handles a tap can
 * read back whom the button stands for.
 */
#include "contacts/JXSelectContactButton.h"

#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "dazarur_common/Classes/View/UIImage+JX.h"

using UIColor_QZAddition::colorWithRGB;

std::shared_ptr<JXSelectContactButton> JXSelectContactButton::buttonWithType(platform::ui::ButtonType type) {
  auto b = std::make_shared<JXSelectContactButton>();
  (void)type;  // always the plain kind, styled here
  // The fill is an image of a single colour because a background image can differ between the
  // normal and the pressed state.
  b->setBackgroundImageForState(UIImage_JX::imageWithColor(colorWithRGB(0xF0F0F0)), platform::ui::kControlStateNormal);
  b->setBackgroundImageForState(UIImage_JX::imageWithColor(colorWithRGB(0x00AAF0)), platform::ui::kControlStateHighlighted);
  b->layer()->setBorderWidth(1);
  b->layer()->setBorderColor(colorWithRGB(0x06A3EC));
  b->layer()->setCornerRadius(3);
  // Without clipping, the square background image would cover the rounded corners.
  b->setClipsToBounds(true);
  b->setTitleColorForState(colorWithRGB(0x06A3EC), platform::ui::kControlStateNormal);
  b->setTitleColorForState(colorWithRGB(0xD1EAFB), platform::ui::kControlStateHighlighted);
  b->titleLabel()->setFont(platform::ui::Font::systemFontOfSize(14));
  return b;
}

void JXSelectContactButton::setContact(std::shared_ptr<JXAddressBookModel> contact) {
  contact_ = std::move(contact);
  // Without a contact the title is cleared, so no earlier name stays behind.
  setTitleForState(contact_ ? contact_->name : std::string(), platform::ui::kControlStateNormal);
}
