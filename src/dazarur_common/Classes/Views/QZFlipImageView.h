#pragma once
// A round two-sided picture: one of two image views is in front, and a new
// picture goes to the other side, which is flipped in.
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>

class QZFlipImageView : public platform::ui::View {
 public:
  using ImagePtr = std::shared_ptr<platform::ui::Image>;
  static constexpr double kFlipDuration = 0.75;

  static std::shared_ptr<QZFlipImageView> initWithFrame(const platform::ui::Rect& frame);
  static std::shared_ptr<QZFlipImageView> initWithFrameAndDefaultImage(const platform::ui::Rect& frame,
                                                                       ImagePtr image);
  void setupView();
  void layoutSubviews() override;
  // The back side takes the picture and flips to the front; the sides
  // change roles only when the flip finishes.
  void flipToImage(ImagePtr image);
  // The picture of the side in front.
  void setImage(ImagePtr image);
  ImagePtr image() const;
  bool isImageOneShowing() const { return isImageOneShowing_; }
  const std::shared_ptr<platform::ui::ImageView>& imageView1() const { return imageView1_; }
  const std::shared_ptr<platform::ui::ImageView>& imageView2() const { return imageView2_; }

 private:
  const std::shared_ptr<platform::ui::ImageView>& front() const { return isImageOneShowing_ ? imageView1_ : imageView2_; }
  const std::shared_ptr<platform::ui::ImageView>& back() const { return isImageOneShowing_ ? imageView2_ : imageView1_; }

  std::shared_ptr<platform::ui::ImageView> imageView1_;
  std::shared_ptr<platform::ui::ImageView> imageView2_;
  bool isImageOneShowing_ = true;
};
