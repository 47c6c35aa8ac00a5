/*
 * Encodes the text once, when the view loads, and shows the image with a button that dismisses the
 * screen. The text must therefore be set before the view is first asked for. Layout is kept in one
 * method, which loading, appearing and size changes share.
 */
#include "sdk/QRCodeEncoderDemoViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TabBarController.h"
#include "sdk/BrenxSDK_QREncoder.h"

using platform::ui::Color;

void QRCodeEncoderDemoViewController::viewDidLoad() {
  auto root = view();
  root->setBackgroundColor(Color::whiteColor());
  platform::ui::Rect b = root->bounds();
  imageView_ = platform::ui::ImageView::init();
  // Called by hand once the image view exists, since the method returns early without one; the
  // close button is still null here and gets its frame below.
  viewDidLayoutSubviews();
  imageView_->setBackgroundColor(Color::whiteColor());
  imageView_->setImage(BrenxSDK_QREncoder::encoder(data));
  root->addSubview(imageView_);

  // Presented full screen, the screen needs a way out.
  close_ = platform::ui::Button::buttonWithType(platform::ui::ButtonType::System);
  close_->setFrame({b.width() - 70, 20, 60, 44});
  close_->setTitleForState(kCloseTitle, platform::ui::kControlStateNormal);
  auto self = std::static_pointer_cast<QRCodeEncoderDemoViewController>(sharedController());
  close_->addTargetActionForControlEvents(self, &QRCodeEncoderDemoViewController::close,
                                          platform::ui::kControlEventTouchUpInside, "close");
  root->addSubview(close_);
}

void QRCodeEncoderDemoViewController::viewDidLayoutSubviews() {
  if (!imageView_) return;
  double side = BrenxSDK_QREncoder::kSide;
  double tabBarHeight = 0;
  if (auto tabs = tabBarController()) tabBarHeight = tabs->tabBar()->frame().height();
  platform::ui::Rect b = view()->bounds();
  // Centres the image in the height left above a tab bar. In a 320 × 568 view without one the
  // origin is (35, 159); a bar 49 high moves y to 134.5.
  imageView_->setFrame({(b.width() - side) / 2, (b.height() - side - tabBarHeight) / 2, side, side});
  if (close_) close_->setFrame({b.width() - 70, 20, 60, 44});
}

void QRCodeEncoderDemoViewController::close() { dismissViewControllerAnimatedCompletion(true, nullptr); }
