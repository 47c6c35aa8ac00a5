#include "media/JXMyFilesViewController.h"

#include "platform/ui/Color.h"

std::shared_ptr<JXMyFilesViewController> JXMyFilesViewController::initWithDelegateSourceType(
    std::weak_ptr<JXMyFilesViewControllerDelegate> delegate, int sourceType) {
  auto screen = std::shared_ptr<JXMyFilesViewController>(new JXMyFilesViewController);
  screen->delegate_ = std::move(delegate);
  screen->sourceType_ = sourceType;
  screen->setHidesBottomBarWhenPushed(true);
  return screen;
}

void JXMyFilesViewController::viewDidLoad() {
  view()->setBackgroundColor(platform::ui::Color::whiteColor());
  setTitle(kTitle);
}
