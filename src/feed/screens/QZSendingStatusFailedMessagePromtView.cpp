#include "feed/screens/QZSendingStatusFailedMessagePromtView.h"

#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "module/QZDefaultViewControllerContext.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

using namespace platform::ui;

std::shared_ptr<QZSendingStatusFailedMessagePromtView> QZSendingStatusFailedMessagePromtView::initWithFrame(
    const Rect& frame) {
  auto v = std::make_shared<QZSendingStatusFailedMessagePromtView>();
  v->setFrame({frame.origin, {Screen::mainScreen().bounds().width(), 42}});
  auto background = Image::imageNamed("message_prompt_bg");
  auto backgroundView = ImageView::initWithImage(background ? background->resizableImageWithCapInsets({5, 10, 10, 5})
                                                            : nullptr);
  backgroundView->setFrame(v->bounds());
  backgroundView->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  v->addSubview(backgroundView);
  auto tap = TapGestureRecognizer::init();
  tap->addTargetAction(v, &QZSendingStatusFailedMessagePromtView::selfTouched, "selfTouched:");
  v->addGestureRecognizer(tap);
  v->messageLabel_ = Label::initWithFrame({});
  v->messageLabel_->setTextColor(Color::whiteColor());
  v->messageLabel_->setFont(Font::systemFontOfSize(14));
  v->messageLabel_->setBackgroundColor(Color::clearColor());
  v->addSubview(v->messageLabel_);
  v->forwardImageView_ = ImageView::initWithImage(Image::imageNamed("message_prompt_forward"));
  v->addSubview(v->forwardImageView_);
  v->separatorView_ = ImageView::initWithImage(Image::imageNamed("message_prompt_separator"));
  v->addSubview(v->separatorView_);
  v->deleteBtn_ = Button::buttonWithType(ButtonType::Custom);
  v->deleteBtn_->setImageForState(Image::imageNamed("message_prompt_delete"), kControlStateNormal);
  v->deleteBtn_->addTargetActionForControlEvents(v, &QZSendingStatusFailedMessagePromtView::delegateBtnTapped,
                                                 kControlEventTouchUpInside, "delegateBtnTapped:");
  v->addSubview(v->deleteBtn_);
  return v;
}

void QZSendingStatusFailedMessagePromtView::setUserInfo(const platform::Value& userInfo) {
  QZMessagePromptView::setUserInfo(userInfo);
  std::string text;
  if (userInfo.is_object())
    if (auto it = userInfo.find(kMessageKey); it != userInfo.end() && it->is_string()) text = it->get<std::string>();
  messageLabel_->setText(text);
  setNeedsLayout();
}

void QZSendingStatusFailedMessagePromtView::layoutSubviews() {
  const double w = bounds().width(), h = bounds().height();
  messageLabel_->sizeToFit();
  Size m = messageLabel_->frame().size;
  messageLabel_->setFrame({15, (h - m.height) / 2, m.width, m.height});
  forwardImageView_->sizeToFit();
  Size f = forwardImageView_->frame().size;
  forwardImageView_->setFrame({messageLabel_->frame().maxX() + 27, (h - f.height) / 2, f.width, f.height});
  const double sw = separatorView_->frame().width();
  separatorView_->setFrame({w - sw - h - 4, 0, sw, h});
  deleteBtn_->setFrame({w - h, 0, h, h});
}

void QZSendingStatusFailedMessagePromtView::selfTouched() {
  std::weak_ptr<QZSendingStatusFailedMessagePromtView> weak =
      std::static_pointer_cast<QZSendingStatusFailedMessagePromtView>(sharedView());
  platform::dispatch::mainQueue().after(kDismissDelay, [weak] {
    if (auto self = weak.lock()) self->delegateBtnTapped();
  });
  QZDefaultViewControllerContext::defaultViewControllerContext()->showDraftListViewController(sharedView());
}

void QZSendingStatusFailedMessagePromtView::delegateBtnTapped() {
  if (auto session = QZSession::globalSession()) session->setUnsendedStatus(nullptr);
  dismiss(false);
}
