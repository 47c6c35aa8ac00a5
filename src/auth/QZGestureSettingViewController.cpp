/*
 * Runs the setup screen as a small state machine on lockType_: 0 waits for the first drawing, 1
 * for the repeat that must match it. The grid reports partial drawings, which feed the preview,
 * and completed ones, which are checked for length, kept in tempPassword_ and then compared. A
 * match goes to patternConfirmed, which hashes and stores on a background queue while saving_
 * shuts the grid, then comes back to the main queue to switch the lock on and close. Turning the
 * lock off takes a separate path through the action sheet.
 */
#include "auth/QZGestureSettingViewController.h"

#include "auth/QZLockControl.h"
#include "foundation/QZCommon.h"
#include "foundation/QZEventAnalysis.h"
#include "foundation/UIDevice+Additions.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {
constexpr const char* kGestureBackground = "key_img_bg";
// Not a text of the flow's own: the store refused the new pattern.
constexpr const char* kSaveFailedPrompt = "手势密码保存失败，请重新设置";
}  // namespace

std::shared_ptr<QZGestureSettingViewController> QZGestureSettingViewController::init() {
  // The constructor is protected, so std::make_shared could not reach it; a plain new inside a
  // member can.
  return std::shared_ptr<QZGestureSettingViewController>(new QZGestureSettingViewController);
}

std::shared_ptr<QZGestureSettingViewController> QZGestureSettingViewController::self() {
  return std::static_pointer_cast<QZGestureSettingViewController>(sharedController());
}

void QZGestureSettingViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // Added before the other subviews so that it lies beneath them.
  auto background = ImageView::initWithFrame(view()->bounds());
  background->setImage(Image::imageNamed(kGestureBackground));
  background->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  view()->addSubview(background);
  setTitle(isReset_ ? kResetTitle : kSetTitle);
  lockType_ = 0;
  // A weak handle, so the bar button's closure does not own the controller that owns the button.
  std::weak_ptr<QZGestureSettingViewController> weak = self();
  navigationItem()->setLeftBarButtonItems(QZCommon::leftNavigationItemWithTargetAction(self(), [weak] {
    if (auto s = weak.lock()) s->cancelSetting();
  }));
  // Decided once, when the view loads: without a lock in force there is nothing to turn off, and
  // cancelLockButton_ stays null.
  if (QZLockControl::shared()->isSetDone()) {
    cancelLockButton_ = Button::buttonWithType(ButtonType::Custom);
    cancelLockButton_->setTitleForState(std::string(kCancelLockTitle), kControlStateNormal);
    cancelLockButton_->setTitleColorForState(Color(161 / 255.0, 205 / 255.0, 1.0), kControlStateHighlighted);
    cancelLockButton_->sizeToFit();
    cancelLockButton_->addTargetActionForControlEvents(self(), &QZGestureSettingViewController::cancelPatternLock,
                                                       kControlEventTouchUpInside, "cancelPatternLock:");
    auto space = BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::FixedSpace);
    // The negative width pulls the button 10 points toward the bar's edge.
    space->setWidth(UIDevice_Additions::isAboveiOSVersion(7.0f) ? -10 : 0);
    navigationItem()->setRightBarButtonItems({space, BarButtonItem::initWithCustomView(cancelLockButton_)});
  }
  const double width = Screen::mainScreen().bounds().width();
  // The column is stacked from here: the preview ends at 32 + 40 = 72, the prompt runs from 91 to
  // 112, and the grid starts at 152 with the 40 gap or at 132 with the 20 one.
  descV_ = GestureDescView::initWithFrame({140, 32, 40, 40});
  view()->addSubview(descV_);
  promptL_ = Label::initWithFrame({0, descV_->frame().maxY() + 19, width, 21});
  promptL_->setBackgroundColor(Color::clearColor());
  promptL_->setTextColor(Color::whiteColor());
  promptL_->setFont(Font::systemFontOfSize(16));
  promptL_->setTextAlignment(TextAlignment::Center);
  view()->addSubview(promptL_);
  showPromptMsg(kDrawPrompt);
  const double gap = UIDevice_Additions::isRunningOveriPhone5() ? 40 : 20;
  lockViewContainer_ = View::initWithFrame({0, promptL_->frame().maxY() + gap, width, 320});
  lockViewContainer_->setBackgroundColor(Color::clearColor());
  view()->addSubview(lockViewContainer_);
  lockView_ = PPLockView::initWithFrame(lockViewContainer_->bounds());
  lockView_->setDelegate(std::static_pointer_cast<PPLockViewDelegate>(self()));
  lockViewContainer_->addSubview(lockView_);
}

void QZGestureSettingViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHiddenAnimated(false, true);
}

void QZGestureSettingViewController::showPromptMsg(const std::string& message) { promptL_->setText(message); }

void QZGestureSettingViewController::dismissSelf() {
  // Inside a navigation controller that controller is the presented one, so the dismissal goes to
  // it; without one the screen dismisses itself.
  std::shared_ptr<ViewController> presented = navigationController();
  if (!presented) presented = self();
  presented->dismissViewControllerAnimatedCompletion(true, nullptr);
}

void QZGestureSettingViewController::cancelSetting() { dismissSelf(); }

void QZGestureSettingViewController::clearPreviewLater() {
  // The strong handle keeps descV_ alive for the delay even if the screen closes first.
  auto keep = self();
  platform::dispatch::mainQueue().after(kFollowUpSeconds, [keep] { keep->descV_->setPw(""); });
}

void QZGestureSettingViewController::lockViewDidCheckIsFinished(PPLockView&, const std::string& pattern, bool finished) {
  // The preview follows the first drawing only. During the repeat it is left alone, so it goes on
  // showing the pattern to match.
  if (!finished && lockType_ == 0) descV_->setPw(pattern);
}

void QZGestureSettingViewController::lockViewUnlockWithPasswd(PPLockView& view, const std::string& pattern) {
  // The grid takes no new drawing while the confirmed one is being kept.
  if (saving_) return;
  // One character stands for one dot, so "012" is refused and "0124" passes. lockType_ is left as
  // it is: a repeat that is too short can be drawn again without starting over.
  if (pattern.size() < kMinimumDots) {
    showPromptMsg(kTooShortPrompt);
    view.fail();
    clearPreviewLater();
    return;
  }
  if (lockType_ == 0) {
    tempPassword_ = pattern;
    lockType_ = 1;
    view.success();
    showPromptMsg(kAgainPrompt);
    return;
  }
  // With "0124" kept, a repeat of "0125" lands here and lockType_ returns to 0, so the next
  // drawing counts as a new first one and overwrites tempPassword_.
  if (pattern != tempPassword_) {
    showPromptMsg(kMismatchPrompt);
    lockType_ = 0;
    view.fail();
    clearPreviewLater();
    return;
  }
  patternConfirmed(pattern);
}

// Shows the success prompt ahead of the write; if the store refuses, finish replaces it with
// kSaveFailedPrompt.
void QZGestureSettingViewController::patternConfirmed(const std::string& pattern) {
  if (isReset_) {
    showPromptMsg(kResetDonePrompt);
  } else {
    showPromptMsg(kSetDonePrompt);
    QZEventAnalysis::eventAttributes(kAnalyticsEvent, platform::Value{{"status", "启用"}});
  }
  saving_ = true;
  lockView_->setUserInteractionEnabled(false);
  auto keep = self();
  // The hash takes its rounds off the main thread; the lock turns on once the
  // item is written, and the screen closes a second after the confirmation.
  auto savedAt = std::make_shared<std::optional<bool>>();
  // Both flags are touched only on the main queue and so need no lock. savedAt is empty while the
  // hash runs. A write done after 0.3 s waits for the timer at 1 s; one done after 1.4 s finds
  // closeDue set and closes at once; a refused one finishes immediately and the timer then skips
  // it. So finish runs once.
  auto closeDue = std::make_shared<bool>(false);
  auto finish = [keep, savedAt] {
    keep->saving_ = false;
    keep->lockView_->setUserInteractionEnabled(true);
    if (!savedAt->value_or(false)) {
      // Back to the first drawing, with the grid open again and the screen still up.
      keep->showPromptMsg(kSaveFailedPrompt);
      keep->lockType_ = 0;
      keep->tempPassword_.clear();
      keep->lockView_->fail();
      keep->clearPreviewLater();
      return;
    }
    const bool reset = keep->isReset_;
    // Only a first setup changes the app state and posts the notification; a changed pattern
    // leaves both alone.
    if (!reset) Global::shared()->setAppState(2);
    keep->dismissSelf();
    if (!reset) platform::NotificationCenter::defaultCenter().postNotification(kChangeHandTextNotification);
  };
  platform::dispatch::globalQueue().async([keep, pattern, savedAt, closeDue, finish] {
    const bool saved = QZLockControl::shared()->setLockPassword(pattern);
    platform::dispatch::mainQueue().async([keep, saved, savedAt, closeDue, finish] {
      *savedAt = saved;
      // The flag follows a successful write, so a refused one never turns the lock on. On a reset
      // the earlier record and flag both stay in force.
      if (saved) QZLockControl::shared()->setIsSetDone(true);
      if (*closeDue || !saved) finish();
    });
  });
  platform::dispatch::mainQueue().after(kFollowUpSeconds, [savedAt, closeDue, finish] {
    *closeDue = true;
    // Still hashing: the close follows the write.
    if (savedAt->has_value() && **savedAt) finish();
  });
}

void QZGestureSettingViewController::cancelPatternLock() {
  cancelSheet_ = ActionSheet::initWithTitle(kCancelSheetTitle, std::static_pointer_cast<ActionSheetDelegate>(self()),
                                            std::string(kKeepButton), std::string(kTurnOffButton), {});
  cancelSheet_->showInView(view());
}

void QZGestureSettingViewController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) {
  // Any button but the destructive one leaves the lock as it was.
  if (index != sheet.destructiveButtonIndex()) return;
  QZEventAnalysis::eventAttributes(kAnalyticsEvent, platform::Value{{"status", "禁用"}});
  QZLockControl::shared()->setIsSetDone(false);
  // Clears the wrong-pattern count that QZGestureEnterViewController keeps under the same key, so
  // a later lock starts from zero.
  platform::UserDefaults::standardUserDefaults()->setIntegerForKey(0, kFailCountKey);
  // setIsSetDone has queued a flush already, but before the count was written; this one covers the
  // count.
  QZLockControl::persistDefaults();
  dismissSelf();
}

void QZGestureSettingViewController::actionSheetDidDismissWithButtonIndex(ActionSheet&, int) {
  if (auto window = DIVadovOduZedorida::getAppDelegate()->window()) window->makeKeyAndVisible();
}
