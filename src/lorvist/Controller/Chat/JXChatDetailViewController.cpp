#include "lorvist/Controller/Chat/JXChatDetailViewController.h"

#include "platform/ui/Color.h"

std::shared_ptr<JXChatDetailViewController> JXChatDetailViewController::initWithGroup(std::shared_ptr<GroupDataModel> group) {
  auto screen = std::shared_ptr<JXChatDetailViewController>(new JXChatDetailViewController);
  screen->group_ = std::move(group);
  screen->setTitle(kTitle);
  screen->setHidesBottomBarWhenPushed(true);
  return screen;
}

void JXChatDetailViewController::viewDidLoad() {
  view()->setBackgroundColor(platform::ui::Color::groupTableViewBackgroundColor());
  setTitle(kTitle);
}
