/*
 * Builds the menu header and drives it from taps, notifications and layout passes. The factory
 * sets the state, builds the subviews and then registers observers that hold the view weakly. A
 * tap on the arrow, or on the mask beside the avatar, flips type_; that stops one cascade and
 * turns the arrow, and the end of the turn starts the other cascade if tips are on. New texts
 * merely ask for layout, and layoutSubviews then places the parts in a chain that begins at the
 * avatar's fixed frame.
 */
#include "module/QZLeftMenuTitleView.h"

#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/Views/QZAnimationAvatarView.h"
#include "dazarur_common/Classes/Views/QZBadgeIndicatorView.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/QZLeftTopNavBarButtonView.h"
#include "module/QZLeftWorkGroupInfoView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {

// Indexed like the layers, which layoutSubviews stacks from top to bottom, so the cascade grows
// more opaque towards its lower end.
constexpr double kCascadeOpacities[3] = {0.5, 0.65, 0.8};
constexpr double kCycle = 0.9;
constexpr double kTurnDuration = 0.3;
const Color kLeftMenuTitleViewDimmedWhite = Color::colorWithWhiteAlpha(1, 0.65);

Size imageSizeOf(const std::shared_ptr<Image>& image) { return image ? image->size() : Size{}; }

// The size that fits within 120 × 20, at most 120 wide.
Size fittedLabelSize(const std::shared_ptr<Label>& label) {
  // The width is capped again after measuring: an answer of 180 × 19 becomes 120 × 19, while the
  // height is taken as it comes.
  Size s = label->sizeThatFits({120, 20});
  return {std::min(s.width, 120.0), s.height};
}

}  // namespace

std::shared_ptr<QZLeftMenuTitleView> QZLeftMenuTitleView::initWithFrame(const Rect& frame) {
  // The object must already be owned by a shared pointer when setupViews runs, because that asks
  // for its own pointer through selfAs; hence a factory and not a constructor.
  auto v = std::make_shared<QZLeftMenuTitleView>();
  v->setFrame(frame);
  v->type_ = kTypeFolded;
  v->shouldShowTipAnimation_ = false;
  v->setupViews();
  std::weak_ptr<QZLeftMenuTitleView> weak = v;
  auto& center = platform::NotificationCenter::defaultCenter();
  auto on = [&](const char* name, auto handler) {
    // The observer key is the raw pointer, but the handler locks the weak one first, so a
    // notification that arrives when the view is gone does nothing.
    center.addObserver(v.get(), name, {}, [weak, handler](const platform::Notification& n) {
      if (auto self = weak.lock()) handler(*self, n);
    });
  };
  auto update = [](QZLeftMenuTitleView& self, const platform::Notification&) { self.userInfoUpdate(); };
  on(QZCommunityManager::kCommunityDidChangedNotification, update);
  on(kApplicationWillEnterForegroundNotification,
     [](QZLeftMenuTitleView& self, const platform::Notification&) { self.willEnterForeground(); });
  on(kApplicationDidEnterBackgroundNotification,
     [](QZLeftMenuTitleView& self, const platform::Notification&) { self.didEnterBackground(); });
  on(QZLeftWorkGroupInfoView::kUserNameModifiedNotification, update);
  on(kUserAvatarModifiedNotification, update);
  on(QZLeftTopNavBarButtonView::kNoticeNumChangeNotification,
     [](QZLeftMenuTitleView& self, const platform::Notification& n) { self.unreadCount(n); });
  return v;
}

// Observers are filed under this address, so they have to go before the memory can be used for
// another object.
QZLeftMenuTitleView::~QZLeftMenuTitleView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void QZLeftMenuTitleView::setupViews() {
  auto self = selfAs<QZLeftMenuTitleView>();
  avatarView_ = QZAnimationAvatarView::initWithFrame({15, 53, 58, 58});
  avatarView_->setAnimateImageViewHidden(true);
  avatarView_->changeAvatarImageToAnimation(Image::imageNamed(kAvatarPlaceholderImageName), false);
  auto avatarTap = TapGestureRecognizer::init();
  avatarTap->addTargetAction(self, &QZLeftMenuTitleView::showProfile, "showProfile:");
  avatarView_->addGestureRecognizer(avatarTap);

  auto makeLabel = [](double size) {
    auto label = Label::initWithFrame({});
    label->setBackgroundColor(Color::clearColor());
    label->setTextColor(kLeftMenuTitleViewDimmedWhite);
    label->setFont(Font::systemFontOfSize(size));
    return label;
  };
  nameLabel_ = makeLabel(16);
  currentCommunityLabel_ = makeLabel(14);

  badgeImageView_ = QZBadgeIndicatorView::initWithFrame({});
  badgeImageView_->setBadgeBackgroundImage(QZBadgeIndicatorView::redLeftBadgeBackgroundImag());
  draftBadgeImageView_ = QZBadgeIndicatorView::initWithFrame({});
  draftBadgeImageView_->setBadgeBackgroundImage(QZBadgeIndicatorView::redLeftBadgeBackgroundImag());

  actionButton_ = Button::buttonWithType(ButtonType::Custom);
  actionButton_->setImageForState(Image::imageNamed(kDropImageName), kControlStateNormal);
  actionButton_->setImageForState(Image::imageNamed(kDropPressedImageName), kControlStateHighlighted);
  actionButton_->sizeToFit();
  actionButton_->addTargetActionForControlEvents(self, &QZLeftMenuTitleView::actionButtonClicked,
                                                 kControlEventTouchUpInside, "actionButtonClicked:");

  auto cascadeImage = Image::imageNamed(kDropImageName);
  for (int i = 0; i < 3; ++i) {
    auto down = Layer::layer();
    down->setContents(cascadeImage);
    down->setOpacity(kCascadeOpacities[i]);
    // Hidden is the resting state. The flash animates this same property, so taking the animation
    // away is enough to make the layer vanish again.
    down->setHidden(true);
    layer()->addSublayer(down);
    animationLayers_[i] = down;
  }
  for (int i = 0; i < 3; ++i) {
    auto up = Layer::layer();
    up->setContents(cascadeImage);
    up->setAffineTransform(AffineTransform::makeRotation(M_PI));
    up->setOpacity(kCascadeOpacities[i]);
    up->setHidden(true);
    layer()->addSublayer(up);
    upAnimationLayers_[i] = up;
  }

  separatorView_ = ImageView::initWithImage(Image::imageNamed(kSeparatorImageName));

  addSubview(avatarView_);
  addSubview(nameLabel_);
  addSubview(currentCommunityLabel_);
  addSubview(badgeImageView_);
  addSubview(actionButton_);
  addSubview(separatorView_);
  // The draft badge stays out of the view.

  userInfoUpdate();

  // The mask goes in last and so lies above the labels and most of the arrow button; taps there
  // reach communityTapped, which passes them on to the button's handler.
  tapMaskView_ = View::initWithFrame({});
  tapMaskView_->setUserInteractionEnabled(true);
  auto maskTap = TapGestureRecognizer::init();
  maskTap->addTargetAction(self, &QZLeftMenuTitleView::communityTapped, "communityTapped");
  tapMaskView_->addGestureRecognizer(maskTap);
  addSubview(tapMaskView_);
}

void QZLeftMenuTitleView::userInfoUpdate() {
  auto user = PUXConfig::sharedConfig()->user();
  nameLabel_->setText(user && user->name() ? *user->name() : "");
  auto microblogUser = QZManagerContext::globalManagerContext().userManager().currentUser();
  avatarView_->setAvatarImageURL(microblogUser ? microblogUser->profileImageUrl : std::nullopt);
  currentCommunityLabel_->setText(PUXSetting::sharedSetting()->customerName);
  // Label frames follow the text widths, so new texts need a layout pass.
  setNeedsLayout();
}

void QZLeftMenuTitleView::unreadCount(const platform::Notification& notification) {
  int count = 0;
  if (const platform::Value* c = platform::find(notification.userInfo, QZLeftTopNavBarButtonView::kCountKey))
    count = platform::intOf(*c);
  badgeImageView_->setBadgeValue(count);
  setNeedsDisplay();
}

void QZLeftMenuTitleView::updateDraft(int count) { draftBadgeImageView_->setBadgeValue(count); }
void QZLeftMenuTitleView::setBadgeViewHidden(bool hidden) { badgeImageView_->setHidden(hidden); }

void QZLeftMenuTitleView::actionButtonClicked(Control& button) {
  // The flip comes first because the angle and the delegate both depend on the new type_: from
  // folded (1) it becomes 0, the arrow turns to M_PI, and the delegate then sees the unfolded
  // state.
  changeType(type_ == kTypeFolded ? kTypeUnfolded : kTypeFolded, 0);
  rotateArrow(type_ == kTypeUnfolded ? M_PI : 0);
  if (auto d = delegate_.lock())
    if (auto* b = dynamic_cast<Button*>(&button)) d->leftMenuTitleViewActionButtonClicked(*this, *b);
}

void QZLeftMenuTitleView::changeType(unsigned type, double) {
  // Must be stored before the stop, which works out the former direction from the new value.
  type_ = type;
  stopTipAnimation();
}

// The line stands for the arrow, so it is dead while the arrow is: a second
// tap during a swap would otherwise start another one.
void QZLeftMenuTitleView::communityTapped() {
  if (actionButton_->isEnabled()) actionButtonClicked(*actionButton_);
}

void QZLeftMenuTitleView::resetActionButtonRotate() {
  // Forces the folded state without telling the delegate, so swapping the list and the grid is
  // left to the caller.
  changeType(kTypeFolded, 0);
  rotateArrow(0);
}

void QZLeftMenuTitleView::showListActionButtonRotate() {
  if (type_ == kTypeUnfolded) return;
  changeType(kTypeUnfolded, 0);
  rotateArrow(M_PI);
}

void QZLeftMenuTitleView::rotateArrow(double angle) {
  std::weak_ptr<QZLeftMenuTitleView> weak = selfAs<QZLeftMenuTitleView>();
  auto arrow = actionButton_->imageView();
  // The angle is absolute, so asking twice for M_PI leaves the arrow pointing up. The completion
  // ignores its flag and reads type_ when it runs, so a cut-short turn also leads to the cascade
  // of the latest direction.
  View::animateWithDurationDelayOptionsAnimationsCompletion(
      kTurnDuration, 0, kAnimationOptionAllowUserInteraction,
      [arrow, angle] { arrow->setTransform(AffineTransform::makeRotation(angle)); },
      [weak](bool) {
        if (auto self = weak.lock()) self->startTipAnimation();
      });
}

void QZLeftMenuTitleView::showProfile() {
  if (auto d = delegate_.lock()) d->leftMenuTitleViewShowProfile(*this, avatarView_.get());
}

void QZLeftMenuTitleView::startTipAnimation() {
  if (!shouldShowTipAnimation_) return;
  for (int n = 0; n < 3; ++n) {
    // Downwards top to bottom; upwards from the last layer to the first.
    const auto& l = type_ == kTypeFolded ? animationLayers_[n] : upAnimationLayers_[2 - n];
    // A layer that is already flashing keeps its phase, which makes repeated calls harmless to the
    // rhythm.
    if (l->animationForKey(kFlashAnimationKey)) continue;
    auto flash = KeyframeAnimation::animationWithKeyPath("hidden");
    flash->timingFunction = TimingFunction::Linear;
    flash->values = {false, true, false};
    // Key times are fractions of kCycle. The first layer has its keys at 0, 1/6 and 4/6, or 0,
    // 0.15 and 0.6 s; the last has them at 0, 3/6 and 6/6, or 0, 0.45 and 0.9 s. Each layer thus
    // runs 0.15 s behind the one before.
    flash->keyTimes = {0, (n + 1) / 6.0, (n + 4) / 6.0};
    flash->duration = kCycle;
    flash->repeatCount = kHugeRepeat;
    l->addAnimationForKey(flash, kFlashAnimationKey);
  }
}

void QZLeftMenuTitleView::stopTipAnimation() {
  // Called right after a flip: the cascade of the former direction.
  const Layers& former = type_ != kTypeUnfolded ? upAnimationLayers_ : animationLayers_;
  for (const auto& l : former) l->removeAnimationForKey(kFlashAnimationKey);
}

void QZLeftMenuTitleView::didEnterBackground() { isAnimatingWhenEnterBackground_ = true; }

void QZLeftMenuTitleView::willEnterForeground() {
  // Whether something flashes is settled in startTipAnimation, which returns while tips are off
  // and passes over layers that still have their flash.
  if (isAnimatingWhenEnterBackground_) startTipAnimation();
}

void QZLeftMenuTitleView::layoutSubviews() {
  const double W = bounds().width();
  const Rect avatar = avatarView_->frame();

  const Size name = fittedLabelSize(nameLabel_);
  // The name ends 3 points below the avatar's middle, so the two lines sit around it. With the
  // middle at 82 and a height of 19, the name runs from 66 to 85 and the company starts at 85.
  nameLabel_->setFrame({avatar.maxX() + 15, avatar.midY() - name.height + 3, name.width, name.height});
  const Size community = fittedLabelSize(currentCommunityLabel_);
  currentCommunityLabel_->setFrame({avatar.maxX() + 15, nameLabel_->frame().maxY(), community.width, community.height});

  actionButton_->setFrame({W - 78, currentCommunityLabel_->frame().maxY() - 49.2, 78, 82});

  const Size cascade = imageSizeOf(Image::imageNamed(kDropImageName));
  const double arrowMid = actionButton_->frame().midY();
  for (int i = 0; i < 3; ++i) {
    // Steps of three quarters of the image height make the arrows overlap. With a height of 8 and
    // the arrow's middle at 94, the tops are 72, 78 and 84. A half turn keeps the box, so the
    // upward layers can share these frames.
    const Rect f{W - 48, arrowMid - 0.75 * cascade.height * (3 - i) - 4, cascade.width, cascade.height};
    animationLayers_[i]->setFrame(f);
    upAnimationLayers_[i]->setFrame(f);
  }

  const Size badge = badgeImageView_->getBadgeContentSize();
  badgeImageView_->setFrame({actionButton_->frame().minX(), nameLabel_->frame().midY() - 10, badge.width, badge.height});

  const Size line = imageSizeOf(separatorView_->image());
  separatorView_->setFrame({avatar.minX(), avatar.maxY() + 25, W, line.height});

  // Starts at the avatar's right edge to leave the avatar its own tap. With the avatar at {15, 53,
  // 58, 58} and W = 288 the mask is {73, 53, 215, 68}.
  tapMaskView_->setFrame(
      {avatar.maxX(), avatar.minY(), actionButton_->frame().maxX() - avatar.maxX(), avatar.height() + 10});
}
