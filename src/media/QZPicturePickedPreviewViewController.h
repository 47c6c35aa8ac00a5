/*
 * Pairs a page that holds one picture with the delegate that hears what was decided about it. The
 * owner calls setImage() and setDelegate() before showing the page; use() or cancel() then asks
 * the matching respondsTo method and, if it agrees, makes the call. The delegate is held weakly,
 * so its owner must keep it alive for as long as an answer is wanted.
 */
#pragma once
// A confirmation page pushed inside the system picker once a library
// picture is chosen: the picture full screen with cancel and use; either
// dismisses the whole picker.
#include "platform/ui/ViewController.h"

#include <memory>

namespace platform::ui {
class Image;
class ImageView;
class Toolbar;
}  // namespace platform::ui

class QZPicturePickedPreviewViewControllerDelegate {
 public:
  virtual ~QZPicturePickedPreviewViewControllerDelegate() = default;
  // An implementer that returns false here is skipped, yet confirmSeleted still has to be defined
  // because it is pure virtual.
  virtual bool respondsToConfirmSeleted() const { return true; }
  virtual void confirmSeleted(const std::shared_ptr<platform::ui::Image>& image) = 0;
  virtual bool respondsToCancleSelected() const { return true; }
  virtual void cancleSelected() = 0;
};

class QZPicturePickedPreviewViewController : public platform::ui::ViewController {
 public:
  static std::shared_ptr<QZPicturePickedPreviewViewController> init() {
    return std::make_shared<QZPicturePickedPreviewViewController>();
  }

  const std::shared_ptr<platform::ui::Image>& image() const { return image_; }
  void setImage(std::shared_ptr<platform::ui::Image> image) { image_ = std::move(image); }
  std::shared_ptr<QZPicturePickedPreviewViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZPicturePickedPreviewViewControllerDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<platform::ui::Toolbar>& toobar() const { return toobar_; }

  void use();
  void cancel();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void dismissPicker();

  // Both views are null until viewDidLoad has run.
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::Toolbar> toobar_;
  std::shared_ptr<platform::ui::Image> image_;
  std::weak_ptr<QZPicturePickedPreviewViewControllerDelegate> delegate_;
};
