/*
 * Builds a strip whose single label follows the user-info dictionary: setUserInfo stores a changed
 * dictionary, takes the text from it and asks for layout, which resizes the label and centres it
 * again.
 */
#include "dazarur_common/Classes/Views/QZNewIncomingMessagePromptView.h"

#include "platform/ui/Screen.h"

using namespace platform::ui;

std::shared_ptr<QZNewIncomingMessagePromptView> QZNewIncomingMessagePromptView::initWithFrame(const Rect&) {
  auto v = std::make_shared<QZNewIncomingMessagePromptView>();
  // The base class reads these bounds to place the strip above the edge, so the size has to be set
  // here.
  v->setBounds({0, 0, Screen::mainScreen().bounds().width(), 30});
  v->setBackgroundColor(Color(22 / 255.0, 22 / 255.0, 22 / 255.0, 1));
  v->setAlpha(0.76);
  v->label_ = Label::initWithFrame({});
  v->label_->setFont(Font::systemFontOfSize(15));
  v->label_->setTextColor(Color(49 / 255.0, 145 / 255.0, 253 / 255.0, 1));
  v->label_->setBackgroundColor(Color::clearColor());
  v->addSubview(v->label_);
  return v;
}

void QZNewIncomingMessagePromptView::setUserInfo(const platform::Value& userInfo) {
  if (userInfo == userInfo_) return;
  userInfo_ = userInfo;
  // Anything but an object with a string under the key gives an empty line.
  const platform::Value* message = userInfo.is_object() ? platform::find(userInfo, kMessageKey) : nullptr;
  label_->setText(message && message->is_string() ? message->get<std::string>() : std::string());
  setNeedsLayout();
}

void QZNewIncomingMessagePromptView::layoutSubviews() {
  label_->sizeToFit();
  Rect b = bounds();
  label_->setCenter({b.midX(), b.midY()});
}
