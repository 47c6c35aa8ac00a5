#include "module/QZDefaultViewControllerContext.h"

#include "lorvist_common/tool/ResettableShared.h"
#include "platform/ui/ViewController.h"

std::shared_ptr<QZDefaultViewControllerContext> QZDefaultViewControllerContext::defaultViewControllerContext() {
  static auto* slot = new ResettableShared<QZDefaultViewControllerContext>("QZDefaultViewControllerContext");
  return slot->get([] { return std::make_shared<QZDefaultViewControllerContext>(); });
}

std::shared_ptr<platform::ui::ViewController> QZDefaultViewControllerContext::topViewController() const {
  std::lock_guard lock(mutex_);
  return top_.lock();
}

void QZDefaultViewControllerContext::setTopViewController(
    const std::shared_ptr<platform::ui::ViewController>& controller) {
  std::lock_guard lock(mutex_);
  top_ = controller;
}
