/*
 * Shows one picture for a last look before it is used. viewDidLoad builds an image view above a
 * toolbar, viewWillAppear gives it the stored picture, and the toolbar's two buttons lead to use()
 * or cancel(). Both report to the delegate first and then go through dismissPicker(), so a
 * delegate that is gone or declines the call does not stop the page from closing. The picture must
 * be set before the page appears, as it reaches the image view only then.
 */
#include "media/QZPicturePickedPreviewViewController.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toolbar.h"

using platform::ui::BarButtonItem;
using platform::ui::BarButtonItemStyle;
using platform::ui::Rect;

void QZPicturePickedPreviewViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
  Rect b = view()->bounds();
  // The lowest 44 points are left for the toolbar: bounds 480 high give a picture area of 436, and
  // the toolbar then starts at y = 436.
  imageView_ = platform::ui::ImageView::initWithFrame({b.x(), b.y(), b.width(), b.height() - 44});
  imageView_->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
  imageView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleHeight);
  view()->addSubview(imageView_);
  toobar_ = platform::ui::Toolbar::initWithFrame({0, imageView_->frame().maxY(), b.width(), 44});
  toobar_->setBarStyle(platform::ui::BarStyle::BlackTranslucent);
  auto self = std::static_pointer_cast<QZPicturePickedPreviewViewController>(sharedController());
  auto cancelItem = BarButtonItem::initWithTitleStyle("取消", BarButtonItemStyle::Bordered);
  cancelItem->setTargetAction(self, &QZPicturePickedPreviewViewController::cancel, "cancel");
  auto title = platform::ui::Label::initWithFrame({0, 0, 240, 40});
  title->setBackgroundColor(platform::ui::Color::clearColor());
  title->setTextAlignment(platform::ui::TextAlignment::Center);
  title->setTextColor(platform::ui::Color::whiteColor());
  title->setFont(platform::ui::Font::boldSystemFontOfSize(16));
  title->setText(std::string("预览"));
  auto useItem = BarButtonItem::initWithTitleStyle("使用", BarButtonItemStyle::Done);
  useItem->setTargetAction(self, &QZPicturePickedPreviewViewController::use, "use");
  toobar_->setItems({cancelItem, BarButtonItem::initWithBarButtonSystemItem(platform::ui::BarButtonSystemItem::FlexibleSpace),
                     BarButtonItem::initWithCustomView(title),
                     BarButtonItem::initWithBarButtonSystemItem(platform::ui::BarButtonSystemItem::FlexibleSpace),
                     useItem});
  view()->addSubview(toobar_);
}

void QZPicturePickedPreviewViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  imageView_->setImage(image_);
}

void QZPicturePickedPreviewViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
  // The page lets go of the picture here; another appearance needs a new setImage(), or the image
  // view is given null.
  image_.reset();
}

void QZPicturePickedPreviewViewController::use() {
  auto d = delegate();
  // The delegate is called before the dismissal because viewWillDisappear empties image_; after
  // that there would be no picture to hand over.
  if (d && d->respondsToConfirmSeleted()) d->confirmSeleted(image_);
  dismissPicker();
}

void QZPicturePickedPreviewViewController::cancel() {
  auto d = delegate();
  if (d && d->respondsToCancleSelected()) d->cancleSelected();
  dismissPicker();
}

void QZPicturePickedPreviewViewController::dismissPicker() {
  // The picker this page sits in goes, not only the page.
  std::shared_ptr<platform::ui::ViewController> picker = navigationController();
  // Without a navigation controller around it, the page itself is asked to go.
  if (!picker) picker = sharedController();
  picker->dismissViewControllerAnimatedCompletion(true, nullptr);
}
