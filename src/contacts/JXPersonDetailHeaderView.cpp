/*
 * Builds the view above the person table in one of two forms, fixed by the isPublic flag when it
 * is made. build creates the subviews once, setPerson fills them and may be called again whenever
 * the person or the favourite mark changes, and layoutSubviews places them around the measured
 * name. Button taps are only passed on to the delegate; the star changes when the owner calls
 * setPerson again. The three buttons exist in person mode alone, so code that touches them first
 * checks isPublic_.
 */
#include "contacts/JXPersonDetailHeaderView.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "platform/ui/Screen.h"

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Font;
using UIColor_QZAddition::colorWithRGB;

namespace {
// Below iOS 7 the head and its background are 20 points shorter, and the avatar starts at 40
// instead of 60. build and layoutSubviews both ask here so that they agree.
bool personDetailHeaderModernLayout() { return UIDevice_Additions::isAboveiOSVersion(7.0); }
}  // namespace

std::shared_ptr<JXPersonDetailHeaderView> JXPersonDetailHeaderView::initWithPersonWithpublic(
    const std::shared_ptr<PersonDataModel>& person, bool isPublic) {
  // The order matters. build calls shared_from_this, which needs an owning shared_ptr and so
  // cannot run in the constructor; it also branches on isPublic_. setPerson writes into the views
  // that build makes.
  auto v = std::make_shared<JXPersonDetailHeaderView>();
  v->isPublic_ = isPublic;
  v->build();
  v->setPerson(person);
  return v;
}

void JXPersonDetailHeaderView::build() {
  const double w = platform::ui::Screen::mainScreen().bounds().width();
  const bool modern = personDetailHeaderModernLayout();
  const double height = isPublic_ ? kPublicHeight : (modern ? kPersonHeight : kPersonHeight - 20);
  setFrame({0, 0, w, height});
  setBackgroundColor(colorWithRGB(0xF0F0F0));
  // In person mode the background (255) and the band under it (39) take 294 of the 303 points,
  // leaving 9 free at the bottom. The shorter form gives 235 + 39 = 274 of 283, the same 9.
  const double backgroundHeight = isPublic_ ? kPublicHeight : (modern ? kPersonBackgroundHeight : kPersonBackgroundHeight - 20);
  background_ = platform::ui::ImageView::initWithFrame({0, 0, w, backgroundHeight});
  // The star and the message button are subviews of this picture, so it has to accept touches for
  // their taps to arrive.
  background_->setUserInteractionEnabled(true);
  if (!isPublic_) background_->setImage(JXImageUtil::personDetailBackgroundImage());
  addSubview(background_);

  headerImageView_ = JXPersonHeaderImageView::initWithFrameCheckStatus({0, 0, kAvatarSize, kAvatarSize}, true);
  // Half of the 80 point side gives a radius of 40, a full circle; the clipping cuts the picture
  // to it.
  headerImageView_->layer()->setCornerRadius(kAvatarSize / 2);
  headerImageView_->setClipsToBounds(true);
  background_->addSubview(headerImageView_);

  nameLabel_ = platform::ui::Label::init();
  nameLabel_->setFont(Font::systemFontOfSize(18));
  nameLabel_->setTextColor(isPublic_ ? Color::blackColor() : Color::whiteColor());
  nameLabel_->setBackgroundColor(Color::clearColor());
  background_->addSubview(nameLabel_);
  // From here on a public head has null button members.
  if (isPublic_) return;

  auto me = std::static_pointer_cast<JXPersonDetailHeaderView>(shared_from_this());
  // The buttons are owned by this view and keep their actions. A strong pointer in an action would
  // form a cycle and the view would not be freed.
  std::weak_ptr<JXPersonDetailHeaderView> weak = me;
  favoritedButton_ = Button::buttonWithType(platform::ui::ButtonType::Custom);
  favoritedButton_->setImageForState(JXImageUtil::imageNamed(kNotFavouriteImage), platform::ui::kControlStateNormal);
  // Gives the star its size; layoutSubviews moves only its origin.
  favoritedButton_->sizeToFit();
  favoritedButton_->addActionForControlEvents(
      favoritedButton_, [weak](platform::ui::Control&) {
        auto self = weak.lock();
        if (auto d = self ? self->delegate() : nullptr) d->personDetailHeaderViewFavoritedButtonPressed(*self);
      },
      platform::ui::kControlEventTouchUpInside, "favoritedButtonPressed:");
  background_->addSubview(favoritedButton_);

  auto band = platform::ui::View::initWithFrame({0, backgroundHeight, w, 39});
  band->setBackgroundColor(colorWithRGB(0xF7F7F7));
  addSubview(band);
  statusesButton_ = Button::buttonWithType(platform::ui::ButtonType::Custom);
  statusesButton_->setTitleForState(std::string(kStatusesTitle), platform::ui::kControlStateNormal);
  statusesButton_->setTitleColorForState(colorWithRGB(0x333333), platform::ui::kControlStateNormal);
  statusesButton_->titleLabel()->setFont(Font::systemFontOfSize(15));
  // The whole band is the row: a tap anywhere on it opens the statuses.
  statusesButton_->setFrame({0, 0, w, 39});
  statusesButton_->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Left);
  statusesButton_->setContentEdgeInsets({0, kStatusesTitleInset, 0, 0});
  statusesButton_->addActionForControlEvents(
      statusesButton_, [weak](platform::ui::Control&) {
        auto self = weak.lock();
        if (auto d = self ? self->delegate() : nullptr) d->personDetailHeaderViewStatusesButtonPressed(*self);
      },
      platform::ui::kControlEventTouchUpInside, "statusesButtonPressed:");
  band->addSubview(statusesButton_);

  sendMessageButton_ = Button::buttonWithType(platform::ui::ButtonType::Custom);
  sendMessageButton_->setTitleForState(kSendMessageTitle, platform::ui::kControlStateNormal);
  sendMessageButton_->setTitleColorForState(Color::whiteColor(), platform::ui::kControlStateNormal);
  sendMessageButton_->titleLabel()->setFont(Font::systemFontOfSize(16));
  sendMessageButton_->setBackgroundColor(colorWithRGB(0x20C000));
  auto stretch = [](const char* name) {
    auto image = JXImageUtil::imageNamed(name);
    if (!image) return image;
    // Caps of half the size let the middle stretch while the rounded ends keep their shape: an
    // image 21 wide gets a left cap of 10. A missing image is passed on as null, and the green
    // background colour still shows.
    const auto s = image->size();
    return image->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(s.width / 2), static_cast<int>(s.height / 2));
  };
  sendMessageButton_->setBackgroundImageForState(stretch(kGreenImage), platform::ui::kControlStateNormal);
  sendMessageButton_->setBackgroundImageForState(stretch(kGreenPressedImage), platform::ui::kControlStateHighlighted);
  sendMessageButton_->layer()->setCornerRadius(4);
  sendMessageButton_->setClipsToBounds(true);
  sendMessageButton_->addActionForControlEvents(
      sendMessageButton_, [weak](platform::ui::Control&) {
        auto self = weak.lock();
        if (auto d = self ? self->delegate() : nullptr) d->personDetailHeaderViewSendMessageButtonPressed(*self);
      },
      platform::ui::kControlEventTouchUpInside, "sendMessageButtonPressed:");
  background_->addSubview(sendMessageButton_);
}

void JXPersonDetailHeaderView::setPerson(const std::shared_ptr<PersonDataModel>& person) {
  person_ = person;
  headerImageView_->setPerson(person);
  nameLabel_->setText(person ? person->personName() : std::string());
  if (!isPublic_) {
    auto user = PUXConfig::sharedConfig()->user();
    // With nobody signed in, or without a person, this is false and both buttons stay visible.
    const bool oneself = person && user && user->userId() == person->personId();
    favoritedButton_->setHidden(oneself);
    sendMessageButton_->setHidden(oneself);
    const bool favourite = person && person->hasFavor();
    favoritedButton_->setImageForState(JXImageUtil::imageNamed(favourite ? kFavouriteImage : kNotFavouriteImage),
                                       platform::ui::kControlStateNormal);
  }
  // A new name has a new width, which moves the star and may move the message button.
  setNeedsLayout();
}

void JXPersonDetailHeaderView::layoutSubviews() {
  const double w = bounds().width();
  // The name is measured first because the star hangs on its right edge and the message button on
  // its bottom.
  nameLabel_->sizeToFit();
  auto name = nameLabel_->frame();
  if (isPublic_) {
    headerImageView_->setFrame({17, 17, kAvatarSize, kAvatarSize});
    // The name starts at 17 + 80 + 17 = 114 and is centred on the avatar: a label 20 high gets y
    // 17 + 30 = 47.
    name.origin = {headerImageView_->frame().maxX() + 17, 17 + (kAvatarSize - name.height()) / 2};
    nameLabel_->setFrame(name);
    return;
  }
  const double avatarY = personDetailHeaderModernLayout() ? 60 : 40;
  headerImageView_->setFrame({(w - kAvatarSize) / 2, avatarY, kAvatarSize, kAvatarSize});
  name.origin = {(w - name.width()) / 2, headerImageView_->frame().maxY() + 10};
  nameLabel_->setFrame(name);
  auto star = favoritedButton_->frame();
  star.origin = {name.maxX() + 10, name.midY() - star.height() / 2};
  favoritedButton_->setFrame(star);
  // With the avatar at 60 and a name 22 high, the name ends at 60 + 80 + 10 + 22 = 172, so the
  // button runs from 194 to 232, inside the 255 high background.
  sendMessageButton_->setFrame({30, name.maxY() + 22, w - 60, 38});
}
