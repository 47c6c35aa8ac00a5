#include "lorvist/Controller/Chat/JXModifyGroupNameViewController.h"

#include "platform/ui/Color.h"

std::shared_ptr<JXModifyGroupNameViewController> JXModifyGroupNameViewController::initWithGroup(
    std::shared_ptr<GroupDataModel> group) {
  auto screen = std::shared_ptr<JXModifyGroupNameViewController>(new JXModifyGroupNameViewController);
  screen->group_ = std::move(group);
  screen->setHidesBottomBarWhenPushed(true);
  return screen;
}

void JXModifyGroupNameViewController::viewDidLoad() {
  view()->setBackgroundColor(platform::ui::Color::groupTableViewBackgroundColor());
  textField_ = platform::ui::TextField::initWithFrame({10, 20, view()->bounds().size.width - 20, 40});
  textField_->setBackgroundColor(platform::ui::Color::whiteColor());
  if (group_) textField_->setText(group_->groupName());
  view()->addSubview(textField_);
}
