#pragma once
// Shows an image by its content mode; frames of an animated image, or the
// animation images, step on the clock. User interaction starts off.
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform::ui {

class ImageView : public View {
 public:
  static std::shared_ptr<ImageView> init() { return initWithFrame({}); }
  static std::shared_ptr<ImageView> initWithFrame(const Rect& frame);
  // The frame takes the image's size.
  static std::shared_ptr<ImageView> initWithImage(std::shared_ptr<Image> image);
  static std::shared_ptr<ImageView> initWithImageHighlightedImage(std::shared_ptr<Image> image,
                                                                  std::shared_ptr<Image> highlighted);
  ImageView();

  const std::shared_ptr<Image>& image() const { return image_; }
  virtual void setImage(std::shared_ptr<Image> image);
  const std::shared_ptr<Image>& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<Image> image);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool h);

  const std::vector<std::shared_ptr<Image>>& animationImages() const { return animationImages_; }
  void setAnimationImages(std::vector<std::shared_ptr<Image>> images) { animationImages_ = std::move(images); }
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double d) { animationDuration_ = d; }
  int animationRepeatCount() const { return repeatCount_; }
  void setAnimationRepeatCount(int n) { repeatCount_ = n; }
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const;

  // The image drawn now (a frame while animating).
  std::shared_ptr<Image> displayedImage() const;
  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& g, const Rect& rect) override;

 private:
  std::shared_ptr<Image> image_, highlightedImage_;
  bool highlighted_ = false;
  std::vector<std::shared_ptr<Image>> animationImages_;
  double animationDuration_ = 0;
  int repeatCount_ = 0;
  bool animating_ = false;
  double animationStart_ = 0;
  double imageSetAt_ = 0;
};

}  // namespace platform::ui
