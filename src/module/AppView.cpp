/*
 * Builds a tile from one person model and turns a tap on it into a delegate call. The factory sets
 * the frame and the model before it calls setUp, which reads both, so that order has to stay.
 * Picture and name are read once during the build; a later change to the model does not reach the
 * subviews through this code.
 */
#include "module/AppView.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "media/UIImageView+PixvaneScale.h"
#include "platform/core/Url.h"

using namespace platform::ui;

std::shared_ptr<AppView> AppView::initWithpersonDataModelFrame(const std::shared_ptr<PersonSimpleDataModel>& person,
                                                               const Rect& frame) {
  auto view = std::make_shared<AppView>();
  view->setFrame(frame);
  view->viewDM_ = person;
  view->setUp();
  return view;
}

void AppView::setUp() {
  tapGesture_ = TapGestureRecognizer::init();
  // shared_from_this needs an owning shared_ptr, so setUp runs from the factory after make_shared
  // and could not run from a constructor.
  tapGesture_->addTargetAction(std::static_pointer_cast<AppView>(shared_from_this()), &AppView::publicphotoBtnPressed,
                               "publicphotoBtnPressed:");
  addGestureRecognizer(tapGesture_);

  double width = bounds().width();
  // Centred across the tile: a width of 80 gives x = (80 - 50) / 2 = 15.
  imageView_ = ImageView::initWithFrame({(width - 50) / 2, 10, 50, 50});
  imageView_->setBackgroundColor(Color::clearColor());
  imageView_->layer()->setCornerRadius(5);
  auto placeholder = JXImageUtil::imageNamed(kDefaultIcon);
  std::string url = viewDM_ ? viewDM_->photoUrl() : std::string();
  if (url.empty()) imageView_->setImage(placeholder);
  else
    UIImageView_PixvaneScale::setImageWithURLPlaceholderImageScale(imageView_, platform::URL::URLWithString(url),
                                                                   placeholder, ImageScaleOptionFull);
  addSubview(imageView_);

  appNameLabel_ = Label::initWithFrame({0, 55, width, 40});
  appNameLabel_->setBackgroundColor(Color::clearColor());
  appNameLabel_->setTextColor(UIColor_QZAddition::colorWithRGB(0x808080));
  appNameLabel_->setText(viewDM_ ? viewDM_->personName() : std::string());
  appNameLabel_->setFont(Font::systemFontOfSize(10));
  appNameLabel_->setTextAlignment(TextAlignment::Center);
  addSubview(appNameLabel_);
}

void AppView::publicphotoBtnPressed(GestureRecognizer&) {
  // Does nothing once the delegate is gone; the model handed over may be null.
  if (auto d = delegate()) d->photoclick(viewDM_);
}
