#pragma once
// Shows `data` as a 250-point QR image, centred, with a close control.
#include "platform/ui/ViewController.h"

#include <string>

namespace platform::ui {
class Button;
class ImageView;
}

class QRCodeEncoderDemoViewController : public platform::ui::ViewController {
 public:
  static constexpr const char* kCloseTitle = "关闭";

  std::string data;

  void viewDidLoad() override;
  // Centred again whenever the view's size changes.
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override { viewDidLayoutSubviews(); }
  std::shared_ptr<platform::ui::ImageView> imageView() const { return imageView_; }
  std::shared_ptr<platform::ui::Button> closeButton() const { return close_; }
  // The close control's action.
  void close();

 private:
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::Button> close_;
};
