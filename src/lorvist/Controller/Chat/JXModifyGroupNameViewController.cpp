/*
 * Sends an edited group name to the server and shows the outcome in one reused progress box.
 * Control runs from done(), which filters the input and starts the request, to
 * modifyGroupNameDidReceivedResult, which branches on the reply and, on success, schedules the
 * step that informs the delegate and pops the screen. The group record is only read here, for the
 * title, the field's first text, the comparison and the ID. Appearing and disappearing also write
 * a marker to the user defaults.
 */
#include "lorvist/Controller/Chat/JXModifyGroupNameViewController.h"

#include "dazarur_common/Classes/View/UIButton+JX.h"
#include "lorvist_common/net/PUXResultDataModel.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

// A null group is tolerated: the title, the field text and the group ID sent then fall back to
// empty strings.
std::shared_ptr<JXModifyGroupNameViewController> JXModifyGroupNameViewController::initWithGroup(
    std::shared_ptr<GroupDataModel> group) {
  auto screen = std::shared_ptr<JXModifyGroupNameViewController>(new JXModifyGroupNameViewController);
  screen->group_ = std::move(group);
  screen->setHidesBottomBarWhenPushed(true);
  return screen;
}

void JXModifyGroupNameViewController::viewDidLoad() {
  using namespace platform::ui;
  view()->setBackgroundColor(Color::whiteColor());
  setTitle(group_ ? group_->groupName() : std::string());
  doneButton_ = UIButton_JX::buttonWithTitle(std::string(kDone));
  doneButton_->addTargetActionForControlEvents(self(), &JXModifyGroupNameViewController::done,
                                               kControlEventTouchUpInside, "done");
  navigationItem()->setRightBarButtonItem(BarButtonItem::initWithCustomView(doneButton_));
  const double width = Screen::mainScreen().bounds().size.width;
  // The field leaves 15 points on either side, so a 320-point screen gives a width of 290.
  textField_ = TextField::initWithFrame({15, 11, width - 30, 44});
  textField_->layer()->setCornerRadius(5);
  textField_->layer()->setBorderWidth(1);
  textField_->layer()->setBorderColor(Color::colorWithWhiteAlpha(207.0 / 255, 1));
  textField_->setBackgroundColor(Color::whiteColor());
  textField_->setFont(Font::systemFontOfSize(14));
  textField_->setContentVerticalAlignment(ContentVerticalAlignment::Center);
  textField_->setText(group_ ? group_->groupName() : std::string());
  // A blank 15-point left view keeps the text off the border; its height matches the field's 44.
  auto margin = View::initWithFrame({0, 0, 15, 44});
  margin->setBackgroundColor(Color::clearColor());
  textField_->setLeftView(margin);
  textField_->setLeftViewMode(TextFieldViewMode::Always);
  view()->addSubview(textField_);
  textField_->becomeFirstResponder();
}

void JXModifyGroupNameViewController::viewWillAppear(bool) {
  platform::UserDefaults::standardUserDefaults()->setObjectForKey(platform::Value(kMakeGroupShown), kMakeGroupKey);
}

void JXModifyGroupNameViewController::viewWillDisappear(bool) {
  if (textField_) textField_->resignFirstResponder();
}

// Written only once the screen has gone, so the shown marker holds throughout the transition.
void JXModifyGroupNameViewController::viewDidDisappear(bool) {
  platform::UserDefaults::standardUserDefaults()->setObjectForKey(platform::Value(kMakeGroupGone), kMakeGroupKey);
}

// Created on first use, because the box is attached to view(). Callers go through hud() once and
// may then use hud_ directly in the same method.
const std::shared_ptr<platform::ui::ProgressHud>& JXModifyGroupNameViewController::hud() {
  if (!hud_) {
    hud_ = platform::ui::ProgressHud::initWithView(view());
    view()->addSubview(hud_);
  }
  return hud_;
}

// An empty field is ignored without a message. A name of spaces only is not empty and passes this
// check.
void JXModifyGroupNameViewController::done() {
  if (!textField_ || textField_->text().empty()) return;
  textField_->resignFirstResponder();
  const std::string name = textField_->text();
  // An unchanged name leaves at once: no request is sent and the delegate is not called.
  if (group_ && name == group_->groupName()) {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
    return;
  }
  hud()->setLabelText(kWaiting);
  hud_->setMode(platform::ui::ProgressHudMode::Indeterminate);
  hud_->show(true);
  // The client is built for the first request and kept, so another try after a failure reuses it
  // with the same target.
  if (!modifyClient_)
    modifyClient_ = ContactClient::initWithTargetAction(
        self(), puxAction(self(), &JXModifyGroupNameViewController::modifyGroupNameDidReceivedResult,
                          "modifyGroupNameDidReceived:result:"));
  modifyClient_->updateGroupNameWithGroupIDGroupName(group_ ? group_->groupId() : std::string(), name);
}

void JXModifyGroupNameViewController::modifyGroupNameDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                                                       const PUXConnectResult& result) {
  // Success needs a client without an error and also an envelope that reports success; a reply
  // that arrives but is refused counts as a failure.
  const bool ok = client && !client->hasError() && result.envelope && result.envelope->success();
  hud()->setLabelText(ok ? kSucceeded : kFailed);
  hud_->setMode(platform::ui::ProgressHudMode::Text);
  hud_->show(true);
  // The box hides after the same 1.0 s that delays the pop, so the success text can be read before
  // the screen leaves.
  hud_->hideAfterDelay(true, 1.0);
  if (!ok) return;
  // The weak pointer keeps the pending step from holding the screen alive; if it is gone within
  // the second, nothing runs.
  std::weak_ptr<JXModifyGroupNameViewController> weak = self();
  platform::performAfterDelay(this, "modifyGroupNameDidFinish", 1.0, [weak] {
    auto screen = weak.lock();
    if (!screen) return;
    if (auto d = screen->delegate()) d->modifyGroupNameDidFinishGroupName(*screen, screen->textField_->text());
    screen->textField_->resignFirstResponder();
    if (auto nav = screen->navigationController()) nav->popViewControllerAnimated(true);
  });
}
