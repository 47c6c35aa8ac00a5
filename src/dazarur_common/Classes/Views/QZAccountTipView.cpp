#include "dazarur_common/Classes/Views/QZAccountTipView.h"

#include "dazarur_common/Classes/View/QZPopUpWindow.h"
#include "platform/core/Dispatch.h"

using namespace platform::ui;

namespace {
Color accountTipViewGrey(int v) { return Color(v / 255.0, v / 255.0, v / 255.0, 1); }
}  // namespace

std::shared_ptr<QZAccountTipView> QZAccountTipView::init() {
  auto v = std::make_shared<QZAccountTipView>();
  v->setupViews();
  return v;
}

std::shared_ptr<QZAccountTipView> QZAccountTipView::initWithTitleMessageButtonTitleCompleteBlock(
    const std::string& title, const std::string& message, const std::string& buttonTitle, Block block) {
  auto v = init();
  v->titleLabel_->setText(title);
  v->msgLabel_->setText(message);
  v->button_->setTitleForState(buttonTitle, kControlStateNormal);
  v->title_ = title;
  v->message_ = message;
  v->buttonTitle_ = buttonTitle;
  v->block_ = std::move(block);
  return v;
}

void QZAccountTipView::setupViews() {
  bgView_ = View::initWithFrame({});
  bgView_->setBackgroundColor(Color::blackColor());
  addSubview(bgView_);
  mainView_ = View::initWithFrame({});
  mainView_->setBackgroundColor(Color::whiteColor());
  mainView_->layer()->setCornerRadius(5);
  mainView_->setClipsToBounds(true);
  addSubview(mainView_);
  infoImageView_ = ImageView::initWithFrame({});
  mainView_->addSubview(infoImageView_);
  titleLabel_ = Label::initWithFrame({});
  titleLabel_->setBackgroundColor(Color::clearColor());
  titleLabel_->setFont(Font::systemFontOfSize(19));
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setTextAlignment(TextAlignment::Center);
  mainView_->addSubview(titleLabel_);
  msgLabel_ = Label::initWithFrame({});
  msgLabel_->setBackgroundColor(Color::clearColor());
  msgLabel_->setFont(Font::systemFontOfSize(16));
  msgLabel_->setTextColor(accountTipViewGrey(109));
  msgLabel_->setAdjustsFontSizeToFitWidth(true);
  msgLabel_->setNumberOfLines(0);
  msgLabel_->setTextAlignment(TextAlignment::Center);
  mainView_->addSubview(msgLabel_);
  button_ = Button::buttonWithType(ButtonType::Custom);
  button_->layer()->setBorderColor(accountTipViewGrey(203));
  button_->layer()->setBorderWidth(1);
  button_->layer()->setCornerRadius(5);
  button_->setClipsToBounds(true);
  button_->setTitleForState(std::string(kDefaultButtonTitle), kControlStateNormal);
  button_->setTitleColorForState(accountTipViewGrey(109), kControlStateNormal);
  button_->addTargetActionForControlEvents(selfAs<QZAccountTipView>(), &QZAccountTipView::buttonAction,
                                           kControlEventTouchUpInside, "buttonAction:");
  mainView_->addSubview(button_);
}

void QZAccountTipView::setTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  titleLabel_->setText(title);
}

void QZAccountTipView::setMessage(const std::string& message) {
  if (message == message_) return;
  message_ = message;
  msgLabel_->setText(message);
}

void QZAccountTipView::setButtonTitle(const std::string& buttonTitle) {
  if (buttonTitle == buttonTitle_) return;
  buttonTitle_ = buttonTitle;
  button_->setTitleForState(buttonTitle, kControlStateNormal);
}

std::string QZAccountTipView::iconNameForType(int type) {
  switch (type) {
    case kTipTypeFailed: return kFailedIconName;
    case kTipTypeAlert: return kAlertIconName;
    default: return kSuccessIconName;
  }
}

void QZAccountTipView::layoutSubviews() {
  Rect b = bounds();
  double W = b.width(), H = b.height();
  bgView_->setFrame(b);
  double side = W - 40;
  mainView_->setFrame({20, (H - side) / 2 - 20, side, side});
  double w = side, h = side;
  auto icon = infoImageView_->image();
  Size is = icon ? icon->size() : Size{};
  infoImageView_->setFrame({(w - is.width) / 2, 30, is.width, is.height});
  double iconMid = infoImageView_->frame().midY();
  if (!message_.empty()) {
    titleLabel_->setFrame({10, iconMid + 40, w - 20, 40});
    msgLabel_->setFrame({10, titleLabel_->frame().midY() + 20, w - 20, 40});
  } else {
    titleLabel_->setFrame({10, iconMid + 80, w - 20, 40});
    msgLabel_->setFrame({});
  }
  button_->setFrame({10, h - 60, w - 20, 40});
}

void QZAccountTipView::showWithTypeWindow(int type, const std::shared_ptr<Window>& window) {
  oldKeyWindow_ = window;
  infoImageView_->setImage(Image::imageNamed(iconNameForType(type)));
  alertWindow_ = QZPopUpWindow::present(sharedView(), bgView_, mainView_);
  setNeedsLayout();
}

void QZAccountTipView::buttonAction() {
  QZPopUpWindow::dismiss(bgView_, mainView_, selfAs<QZAccountTipView>());
  if (block_) {
    Block block = block_;
    platform::dispatch::mainQueue().after(QZPopUpWindow::kDismissSeconds, [block] { block(); });
  }
}

void QZAccountTipView::animationDidStopFinished(Animation&, bool) {
  // Keep the pop-up alive until the end of this call.
  auto self = selfAs<QZAccountTipView>();
  QZPopUpWindow::tearDown(self, bgView_, mainView_, oldKeyWindow_, alertWindow_);
}
