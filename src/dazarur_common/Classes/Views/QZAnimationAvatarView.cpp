/*
 * Stacks a ring, a light and an avatar picture, spins the light with a layer animation and loads
 * the avatar from a URL. Whether a spin is running is not stored but read from the layer, by
 * looking for the animation under kRotateKey, so starting, stopping and asking must all use that
 * key. The application's background and foreground notices stop the spin and bring it back.
 * Downloads answer later, so each answer is compared with the URL wanted at that moment before the
 * picture changes.
 */
#include "dazarur_common/Classes/Views/QZAnimationAvatarView.h"

#include "media/PixvaneManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Url.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"

using namespace platform::ui;

namespace {
constexpr const char* kLogo = "sign_in_view_logo_v3";
constexpr const char* kRing = "sign_in_view_circle_v3";
constexpr const char* kLight = "sign_in_view_light_v3";
constexpr const char* kAnimationAvatarViewPlaceholder = "user_avatar_placeholder_v3.png";
constexpr ImageLoadOptions kLoadOptions = ImageLoadRetryFailed | ImageLoadLowPriority;
}  // namespace

std::shared_ptr<QZAnimationAvatarView> QZAnimationAvatarView::initWithFrameAndNeedHighLight(const Rect& frame,
                                                                                            bool needHighLight) {
  auto v = std::make_shared<QZAnimationAvatarView>();
  v->setFrame(frame);
  // The frame and this flag must be set before setupView(), which takes the subviews' sizes from
  // the bounds and decides from the flag whether the light shows and spins.
  v->hasHighLight_ = needHighLight;
  v->setupView();
  // The handlers hold the view weakly, so being registered does not keep it alive; a notice that
  // arrives after its end finds nothing to lock.
  std::weak_ptr<QZAnimationAvatarView> weak = v;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserverOnMainQueue(v.get(), kApplicationWillEnterForegroundNotification, {},
                                [weak](const platform::Notification&) {
                                  if (auto self = weak.lock()) self->willEnterForeground();
                                });
  center.addObserverOnMainQueue(v.get(), kApplicationDidEnterBackgroundNotification, {},
                                [weak](const platform::Notification&) {
                                  if (auto self = weak.lock()) self->didEnterBackground();
                                });
  return v;
}

// The raw address was the observer's key at registration, so it has to be taken out before the
// memory can be used by another object.
QZAnimationAvatarView::~QZAnimationAvatarView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void QZAnimationAvatarView::setupView() {
  // With these flags the left and top margins stay fixed while the size and the other two margins
  // share a change in the parent's size.
  constexpr unsigned kAvatarResizing = kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight |
                                       kAutoresizingFlexibleRightMargin | kAutoresizingFlexibleBottomMargin;
  Rect b = bounds();
  double w = b.width(), h = b.height();
  // The avatar is inset by 12 percent on every side: in a 100 by 100 view it sits at 12, 12 and
  // measures 76 by 76, leaving the ring visible around it.
  avatarImageView_ =
      QZFlipImageView::initWithFrameAndDefaultImage({0.12 * w, 0.12 * h, w - 0.24 * w, h - 0.24 * h}, Image::imageNamed(kLogo));
  avatarImageView_->setClipsToBounds(true);
  avatarImageView_->setAutoresizingMask(kAvatarResizing);
  animatedImageView_ = ImageView::initWithImage(Image::imageNamed(kLight));
  animatedImageView_->setFrame(b);
  animatedImageView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  animatedImageView_->setHidden(!hasHighLight_);
  borderImageView_ = ImageView::initWithImage(Image::imageNamed(kRing));
  borderImageView_->setFrame(b);
  borderImageView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  // The order sets the depth: ring at the back, light over it, avatar in front, so the spinning
  // light never covers the picture.
  addSubview(borderImageView_);
  addSubview(animatedImageView_);
  addSubview(avatarImageView_);
  if (hasHighLight_) rotate();
}

void QZAnimationAvatarView::addRotation(double repeatCount, double duration,
                                        std::shared_ptr<AnimationDelegate> delegate) {
  auto spin = BasicAnimation::animationWithKeyPath("transform.rotation.z");
  spin->fromValue = 0.0;
  // One full turn in radians, in float precision. Start and end angles look the same, so repeats
  // join without a jump.
  spin->toValue = static_cast<double>(6.2831855f);
  spin->repeatCount = repeatCount;
  spin->beginTime = mediaTime();
  // Removal at the end is what makes isRotating() false after a counted spin; if the animation
  // stayed on the layer, rotate() would refuse to start another.
  spin->removedOnCompletion = true;
  spin->autoreverses = false;
  spin->duration = duration;
  spin->fillMode = FillMode::Forwards;
  spin->delegate = std::move(delegate);
  animatedImageView_->layer()->addAnimationForKey(spin, kRotateKey);
}

void QZAnimationAvatarView::rotate() {
  // Adding an animation under a key in use replaces the old one, so without this check a repeated
  // call would throw the light back to angle 0.
  if (isRotating()) return;
  addRotation(kHugeRepeat, 1, nullptr);
}

// Unlike rotate(), this replaces a running spin. The duration is for one turn: a count of 3 with a
// duration of 2 spins for 6 seconds.
void QZAnimationAvatarView::rotateWithReaptCountDurationAndDelegate(float repeatCount, double duration,
                                                                    std::shared_ptr<AnimationDelegate> delegate) {
  stopRotate();
  addRotation(repeatCount, duration, std::move(delegate));
}

void QZAnimationAvatarView::stopRotate() { animatedImageView_->layer()->removeAnimationForKey(kRotateKey); }

bool QZAnimationAvatarView::isRotating() const {
  return animatedImageView_->layer()->animationForKey(kRotateKey) != nullptr;
}

void QZAnimationAvatarView::didEnterBackground() {
  // The state must be read before stopRotate(), which removes the very animation that isRotating()
  // looks for.
  isRotatingWhenEnterBackground_ = isRotating();
  stopRotate();
}

void QZAnimationAvatarView::willEnterForeground() {
  // The highlight may have been switched off in the meantime, so both conditions count. What comes
  // back is the endless spin of one turn a second, also when a counted spin was interrupted.
  if (hasHighLight_ && isRotatingWhenEnterBackground_) rotate();
}

void QZAnimationAvatarView::setAvatarImageURL(const std::optional<std::string>& url) {
  // Setting the same URL again does nothing, even if its load failed. This also covers setting no
  // URL on a new view, which starts no request.
  if (url == avatarImageURL_) return;
  avatarImageURL_ = url;
  auto self = selfAs<QZAnimationAvatarView>();
  auto requested = url ? platform::URL::URLWithString(*url) : std::nullopt;
  PixvaneManager::sharedManager()->downloadWithURLOptionsProgressCompleted(
      requested, kLoadOptions, nullptr,
      [self](ImageLoadImagePtr image, std::optional<platform::Error>, std::optional<platform::URL> imageURL,
             ImageCacheType, bool) {
        // The wanted URL is read when the answer arrives, not when the request was made. If A is
        // set and then B, the answer for A differs from B and is dropped, so a slow load cannot
        // overwrite a newer picture.
        auto current = self->avatarImageURL_ ? platform::URL::URLWithString(*self->avatarImageURL_) : std::nullopt;
        if (!(imageURL == current)) return;
        if (image)
          self->changeAvatarImageToAnimation(std::move(image), true);
        else
          self->changeAvatarImageToAnimation(Image::imageNamed(kAnimationAvatarViewPlaceholder), false);
      });
}

void QZAnimationAvatarView::changeAvatarImageToAnimation(ImagePtr image, bool animation) {
  // A missing image leaves the current picture in place, and the very same image object is not set
  // or flipped again. The comparison is by pointer, not by content.
  if (!image || image == avatarImageView_->image()) return;
  if (animation)
    avatarImageView_->flipToImage(std::move(image));
  else
    avatarImageView_->setImage(std::move(image));
}

void QZAnimationAvatarView::setNeedHighLight(bool highLight) {
  if (highLight == hasHighLight_) return;
  if (highLight) {
    animatedImageView_->setHidden(false);
    rotate();
  } else {
    animatedImageView_->layer()->removeAnimationForKey(kRotateKey);
    animatedImageView_->setHidden(true);
  }
  hasHighLight_ = highLight;
}

// Switches ring and light together and resizes the avatar to suit: the full bounds when they are
// hidden, a smaller centred picture when they show. A running spin and hasHighLight_ are left as
// they are.
void QZAnimationAvatarView::setAnimateImageViewHidden(bool hidden) {
  animatedImageView_->setHidden(hidden);
  borderImageView_->setHidden(hidden);
  Rect b = bounds();
  Size size = b.size;
  if (!hidden) {
    auto logo = Image::imageNamed(kLogo);
    auto ring = Image::imageNamed(kRing);
    // Without both pictures, or with an empty ring, the avatar keeps the whole size.
    if (logo && ring && ring->size().width > 0 && ring->size().height > 0)
      size = {logo->size().width / ring->size().width * b.width(), logo->size().height / ring->size().height * b.height()};
  }
  // Centres the result. With a logo 76 wide, a ring 100 wide and a view 50 wide, the avatar is 38
  // wide and starts at 6; at full size the offset is 0.
  avatarImageView_->setFrame({(b.width() - size.width) / 2, (b.height() - size.height) / 2, size.width, size.height});
}
