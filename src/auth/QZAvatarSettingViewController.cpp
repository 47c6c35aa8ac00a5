#include "auth/QZAvatarSettingViewController.h"

#include "platform/ui/Color.h"

std::shared_ptr<QZAvatarSettingViewController> QZAvatarSettingViewController::init() {
  auto screen = std::shared_ptr<QZAvatarSettingViewController>(new QZAvatarSettingViewController);
  screen->setHidesBottomBarWhenPushed(true);
  return screen;
}

void QZAvatarSettingViewController::viewDidLoad() {
  view()->setBackgroundColor(platform::ui::Color::whiteColor());
  setTitle(kTitle);
}
