/*
 * Builds a menu header out of tagged subviews and passes taps on to a weakly held delegate.
 * Setting the user runs the setup step, which looks up each part by its tag, creates it if missing
 * and then refreshes the texts and the avatar, so it can run again without duplicating views. The
 * frame has to be set before the first setup, because the buttons and avatar take their positions
 * from the width at that moment and keep them. The count badge is sized when its number changes,
 * but placed beside the name during layout.
 */
#include "module/QZLeftTitleView.h"

#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Views/QZAnimationAvatarView.h"
#include "platform/core/Format.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Text.h"
#include "platform/core/Saturating.h"

#include <algorithm>

using namespace platform::ui;

namespace {

// A missing image counts as 0 x 0, so callers can compute frames without a null check.
Size sizeOf(const std::shared_ptr<Image>& image) { return image ? image->size() : Size{}; }

// The label starts with an empty frame; the caller sizes it after measuring text with the font set
// here.
std::shared_ptr<Label> centredLabel(double fontSize) {
  auto label = Label::initWithFrame({});
  label->setFont(Font::systemFontOfSize(fontSize));
  label->setTextColor(Color::whiteColor());
  label->setTextAlignment(TextAlignment::Center);
  label->setBackgroundColor(Color::clearColor());
  label->setNumberOfLines(1);
  label->setLineBreakMode(LineBreakMode::WordWrap);
  return label;
}

}  // namespace

std::shared_ptr<QZLeftTitleView> QZLeftTitleView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZLeftTitleView>();
  v->setFrame(frame);
  return v;
}

// Only this call or `setup` refreshes the views, so changing fields of the same user object later
// shows nothing until one of them runs again.
void QZLeftTitleView::setUser(const std::shared_ptr<QZUser>& user) {
  user_ = user;
  setup();
}

void QZLeftTitleView::setup() {
  auto self = selfAs<QZLeftTitleView>();
  const double W = bounds().width();
  // Returns the existing button for the tag untouched, or makes one. A negative x means
  // right-aligned with a 32 point margin: at a width of 320, an image 30 wide lands at x = 258.
  auto button = [&](int tag, const char* normal, const char* pressed, double x) {
    auto b = std::dynamic_pointer_cast<Button>(viewWithTag(tag));
    if (b) return b;
    b = Button::buttonWithType(ButtonType::Custom);
    b->setTag(tag);
    b->setBackgroundColor(Color::clearColor());
    auto image = Image::imageNamed(normal);
    b->setImageForState(image, kControlStateNormal);
    b->setImageForState(Image::imageNamed(pressed), kControlStateHighlighted);
    const Size s = sizeOf(image);
    b->setFrame({x < 0 ? W - 32 - s.width : x, 67, s.width, s.height});
    b->addTargetActionForControlEvents(self, &QZLeftTitleView::btnPressed, kControlEventTouchUpInside, "btnPressed:");
    addSubview(b);
    return b;
  };
  auto search = button(kSearchTag, kSearchImageName, kSearchPressedImageName, 24);
  auto setting = button(kSettingTag, kSettingImageName, kSettingPressedImageName, -1);

  auto avatar = std::dynamic_pointer_cast<QZAnimationAvatarView>(viewWithTag(kAvatarTag));
  if (!avatar) {
    // Placed from the left edges of both buttons, so they must exist first. With edges at 24 and
    // 258, x is 24 + 117 - 30 = 111 and the avatar's centre is 159.5.
    const double sx = search->frame().minX(), tx = setting->frame().minX();
    avatar = QZAnimationAvatarView::initWithFrame({sx + (tx - sx) / 2 - 30, 36, 97, 97});
    avatar->setTag(kAvatarTag);
    avatar->stopRotate();
    avatar->changeAvatarImageToAnimation(Image::imageNamed(kAvatarPlaceholderImageName), false);
    auto tap = TapGestureRecognizer::init();
    tap->addTargetAction(self, &QZLeftTitleView::tapAvatarView, "tapAvatarView:");
    avatar->addGestureRecognizer(tap);
    addSubview(avatar);
  }
  // Runs on every setup, not just on creation, so a changed or cleared user replaces the previous
  // address.
  avatar->setAvatarImageURL(user_ ? user_->profileImageUrl : std::nullopt);
  const double cx = avatar->frame().midX();

  auto name = std::dynamic_pointer_cast<Label>(viewWithTag(kNameTag));
  if (!name) {
    name = centredLabel(18);
    name->setTag(kNameTag);
    addSubview(name);
  }
  name->setText(user_ && user_->screenName ? *user_->screenName : "");
  const Size ns = TextMeasurer::sizeWithFontConstrainedToSize(user_ && user_->username ? *user_->username : "",
                                                              name->font(), {W, 20});
  name->setFrame({cx - ns.width / 2, 131, ns.width, ns.height});

  auto email = std::dynamic_pointer_cast<Label>(viewWithTag(kEmailTag));
  if (!email) {
    email = centredLabel(14);
    email->setTag(kEmailTag);
    addSubview(email);
  }
  email->setText(user_ && user_->email ? *user_->email : "");
  const Size es = TextMeasurer::sizeWithFontConstrainedToSize(kSampleEmail, email->font(), {W, 16});
  // The frame is the same for every user; the label's centred alignment keeps shorter addresses
  // under the avatar's middle.
  email->setFrame({cx - es.width / 2, 156, es.width, es.height});
}

// Keeps the badge 2 points right of the name and vertically centred on it: a name ending at x =
// 200 with middle y = 141 puts a badge 20 high at (202, 131).
void QZLeftTitleView::layoutSubviews() {
  auto name = viewWithTag(kNameTag);
  auto info = viewWithTag(kInfoTag);
  if (!name || !info) return;
  const Rect n = name->frame(), i = info->frame();
  info->setFrame({n.maxX() + 2, n.midY() - i.height() / 2, i.width(), i.height()});
}

// Negative counts leave the badge as it was; zero keeps it visible but disabled, with its own
// image.
void QZLeftTitleView::setInfoCount(int count) {
  if (count < 0) return;
  auto info = std::dynamic_pointer_cast<Button>(viewWithTag(kInfoTag));
  if (!info) return;  // nothing makes the invitation button
  if (count > 0) {
    info->setEnabled(true);
    auto image = Image::imageNamed(kInvitationImageName);
    const Size s = sizeOf(image);
    if (image)
      image = image->stretchableImageWithLeftCapWidthTopCapHeight(platform::saturatingCast<int>(s.width / 2),
                                                                  platform::saturatingCast<int>(s.height / 2));
    info->setBackgroundImageForState(image, kControlStateNormal);
    const std::string title = platform::format("%d", {count});
    info->setTitleForState(title, kControlStateNormal);
    const double titleWidth = TextMeasurer::sizeWithFont(title, info->titleLabel()->font()).width;
    // Grows with the digits but never below the image's width: with an image 20 wide, a title of 5
    // gives 20 and one of 18 gives 31.
    info->setFrame({0, 0, std::max(s.width, titleWidth + 13), s.height});
  } else {
    auto image = Image::imageNamed(kNoInvitationImageName);
    info->setBackgroundImageForState(image, kControlStateNormal);
    const Size s = sizeOf(image);
    info->setFrame({0, 0, s.width, s.height});
    info->setEnabled(false);
  }
  // Both branches reset the origin to (0, 0), so a layout pass is needed to move the badge back
  // beside the name.
  setNeedsLayout();
}

// Both buttons share this action and are told apart by tag; once the delegate is gone, a press
// does nothing.
void QZLeftTitleView::btnPressed(Control& control) {
  auto d = delegate_.lock();
  auto* button = dynamic_cast<Button*>(&control);
  if (!d || !button) return;
  if (control.tag() == kSearchTag) d->leftTitleViewSearchButtonClicked(*this, *button);
  else if (control.tag() == kSettingTag) d->leftTitleViewSettingButtonClicked(*this, *button);
}

void QZLeftTitleView::tapAvatarView() {
  if (auto d = delegate_.lock()) d->leftTitleViewAvatarViewClicked(*this, avatarView().get());
}
