#include "auth/QZAuthViewController.h"

#include "platform/ui/Color.h"

using namespace platform::ui;

namespace {
constexpr const char* kPhoneHint = "请输入手机号码";
constexpr const char* kJobNumberHint = "请输入工号";
}  // namespace

std::shared_ptr<QZAuthViewController> QZAuthViewController::initWithLoginViewType(int type) {
  auto controller = std::make_shared<QZAuthViewController>();
  controller->loginViewType_ = type;
  controller->setTitle(kTitle);
  return controller;
}

void QZAuthViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(Color::whiteColor());
  hintLabel_ = Label::initWithFrame(Rect{20, 40, view()->bounds().size.width - 40, 30});
  hintLabel_->setText(loginViewType_ == kJobNumberLogin ? kJobNumberHint : kPhoneHint);
  view()->addSubview(hintLabel_);
}
