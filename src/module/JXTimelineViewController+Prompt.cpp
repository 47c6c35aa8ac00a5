// The conversation list's prompt row: an invitation to bind a phone, then
// one to bind a mail account, each shown until it was used once.
#include "auth/QZBindEmailViewController.h"
#include "auth/QZPhoneInputViewController.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/JXTimelineViewController.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"

// Works out the prompt afresh from the saved flags on each call. viewDidLoad and viewWillAppear
// call it, so the row moves on to the next prompt when the list shows again after a tap.
void JXTimelineViewController::updatePromptRow() {
  if (!tableView_) return;
  auto settings = PUXSetting::sharedSetting();
  // The phone comes first: flags 0 and 0 give BindPhone, 1 and 0 give BindEmail, 1 and 1 give
  // None, and 0 with 1 still gives BindPhone.
  prompt_ = !settings->bindPhoneFlag ? Prompt::BindPhone : !settings->bindEmailFlag ? Prompt::BindEmail : Prompt::None;
  if (prompt_ == Prompt::None) {
    promptRow_.reset();
    tableView_->setTableHeaderView(nullptr);
    return;
  }
  // The button is built once and kept while there is a prompt. Going from phone to mail changes
  // only its title.
  if (!promptRow_) {
    promptRow_ = platform::ui::Button::initWithFrame({0, 0, tableView_->bounds().size.width, kPromptRowHeight});
    promptRow_->setBackgroundColor(platform::ui::Color::colorWithRedGreenBlueAlpha(1, 0.97, 0.86, 1));
    promptRow_->setTitleColorForState(platform::ui::Color::colorWithRedGreenBlueAlpha(0.45, 0.35, 0.2, 1),
                                      platform::ui::kControlStateNormal);
    promptRow_->titleLabel()->setFont(platform::ui::Font::systemFontOfSize(14));
    promptRow_->addTargetActionForControlEvents(self(), &JXTimelineViewController::promptRowTapped,
                                                platform::ui::kControlEventTouchUpInside, "promptRowTapped");
  }
  promptRow_->setTitleForState(prompt_ == Prompt::BindPhone ? kBindPhonePrompt : kBindEmailPrompt,
                               platform::ui::kControlStateNormal);
  tableView_->setTableHeaderView(promptRow_);
}

// Acts on the prompt_ that updatePromptRow left, so the screen opened matches the title shown.
void JXTimelineViewController::promptRowTapped() {
  auto settings = PUXSetting::sharedSetting();
  std::shared_ptr<platform::ui::ViewController> screen;
  if (prompt_ == Prompt::BindPhone) {
    auto entry = QZPhoneInputViewController::init();
    entry->setType(QZPhoneInputViewController::kBindFromPrompt);
    entry->setDelegate(std::static_pointer_cast<QZLoginPwdConfirmDelegate>(self()));
    // Set on the tap, before the outcome of the binding is known: coming back without binding
    // counts as used too.
    settings->bindPhoneFlag = 1;
    screen = entry;
  } else if (prompt_ == Prompt::BindEmail) {
    auto mail = QZBindEmailViewController::init();
    mail->setFromType(QZBindEmailViewController::kFromPrompt);
    mail->setDelegate(std::static_pointer_cast<QZBindEmailViewControllerDelegate>(self()));
    settings->bindEmailFlag = 1;
    screen = mail;
  } else {
    return;
  }
  (void)settings->saveSetting();
  screen->setHidesBottomBarWhenPushed(true);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(screen, true);
}

// Pops to the list itself rather than one level, so the screens stacked above it go together.
void JXTimelineViewController::authViewConfirmPwd() {
  if (auto nav = navigationController()) nav->popToViewControllerAnimated(self(), true);
}

void JXTimelineViewController::finishBindEmail() {
  if (auto nav = navigationController()) nav->popToViewControllerAnimated(self(), true);
}
