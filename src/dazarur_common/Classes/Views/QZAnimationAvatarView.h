#pragma once
// The round emblem of the sign-in screen, the left-menu header and the
// profile: a ring, a light that can spin around it, and in the middle a
// round picture that flips to a newly loaded avatar. The spin stops in the
// background and comes back in the foreground only when it ran before.
#include "dazarur_common/Classes/Views/QZFlipImageView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class AnimationDelegate;
}

class QZAnimationAvatarView : public platform::ui::View {
 public:
  using ImagePtr = std::shared_ptr<platform::ui::Image>;
  static constexpr const char* kRotateKey = "rotate";

  static std::shared_ptr<QZAnimationAvatarView> initWithFrameAndNeedHighLight(const platform::ui::Rect& frame,
                                                                              bool needHighLight);
  static std::shared_ptr<QZAnimationAvatarView> initWithFrame(const platform::ui::Rect& frame) {
    return initWithFrameAndNeedHighLight(frame, true);
  }
  ~QZAnimationAvatarView() override;

  void setupView();
  // One turn a second, forever; nothing while a spin runs.
  void rotate();
  // Restarts from angle 0 with the given repeats and duration.
  void rotateWithReaptCountDurationAndDelegate(float repeatCount, double duration,
                                               std::shared_ptr<platform::ui::AnimationDelegate> delegate);
  void stopRotate();
  bool isRotating() const;

  void didEnterBackground();
  void willEnterForeground();

  const std::optional<std::string>& avatarImageURL() const { return avatarImageURL_; }
  // Loads the picture at the URL; a picture flips in, none shows the
  // placeholder; an answer for an older URL is dropped.
  void setAvatarImageURL(const std::optional<std::string>& url);
  void changeAvatarImageToAnimation(ImagePtr image, bool animation);

  bool hasHighLight() const { return hasHighLight_; }
  void setNeedHighLight(bool highLight);
  ImagePtr ringImage() const { return borderImageView_->image(); }
  void setRingImage(ImagePtr image) { borderImageView_->setImage(std::move(image)); }
  void setAnimateImageViewHidden(bool hidden);

  const std::shared_ptr<QZFlipImageView>& avatarImageView() const { return avatarImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& borderImageView() const { return borderImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& animatedImageView() const { return animatedImageView_; }

 private:
  void addRotation(double repeatCount, double duration, std::shared_ptr<platform::ui::AnimationDelegate> delegate);

  std::shared_ptr<QZFlipImageView> avatarImageView_;
  std::shared_ptr<platform::ui::ImageView> borderImageView_;
  std::shared_ptr<platform::ui::ImageView> animatedImageView_;
  std::optional<std::string> avatarImageURL_;
  bool hasHighLight_ = false;
  bool isRotatingWhenEnterBackground_ = false;
};
