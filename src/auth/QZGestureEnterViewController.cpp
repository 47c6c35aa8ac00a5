/*
 * Asks for the unlock pattern over the rest of the app and limits the number of wrong tries. A
 * drawn pattern goes from the lock view to lockViewUnlockWithPasswd, is checked on a background
 * queue, and comes back to verdict() on the main queue. Success closes the screen; failure raises
 * a count kept in the user defaults, so reopening the screen does not grant new tries. At the
 * limit, or through the forgotten-pattern button, an alert leads to _signOut, which closes the
 * screen and then signs the user out.
 */
#include "auth/QZGestureEnterViewController.h"

#include "auth/QZLockControl.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/Views/QZImageDownloader.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Dispatch.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cstdio>

using namespace platform::ui;

namespace {
constexpr const char* kEnterBackground = "key_img_bg";

std::shared_ptr<platform::UserDefaults> enterDefaults() { return platform::UserDefaults::standardUserDefaults(); }
}  // namespace

std::shared_ptr<QZGestureEnterViewController> QZGestureEnterViewController::init() {
  return std::shared_ptr<QZGestureEnterViewController>(new QZGestureEnterViewController);
}

std::shared_ptr<QZGestureEnterViewController> QZGestureEnterViewController::self() {
  return std::static_pointer_cast<QZGestureEnterViewController>(sharedController());
}

void QZGestureEnterViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  const bool tall = UIDevice_Additions::isRunningOveriPhone5();
  // Halves the vertical gaps on short screens, while the views keep their sizes.
  const double k = tall ? 1.0 : 0.5;
  const double width = Screen::mainScreen().bounds().width();
  auto background = ImageView::initWithFrame(view()->bounds());
  background->setImage(Image::imageNamed(kEnterBackground));
  background->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  view()->addSubview(background);

  // A key that was never stored reads as 0, so a first use starts with all tries. If the limit was
  // reached earlier, the alert comes up at once and without a cancel button.
  failCount_ = enterDefaults()->integerForKey(kFailCountKey);
  if (failCount_ >= kMaxFailures) showAlert(kTooManyOnOpen, false);

  auto ring = ImageView::initWithFrame({125, tall ? 67.5 : 37.5, 70, 70});
  ring->setImage(Image::imageNamed(kRingImage));
  view()->addSubview(ring);
  // Sits inside the ring with 2.5 points to spare on each side: 125 + 2.5 = 127.5 and 67.5 + 2.5 =
  // 70. A radius of 32.5 is half of 65, which makes a circle, and clipping is needed to cut the
  // picture to it.
  portraitIV_ = ImageView::initWithFrame({127.5, tall ? 70.0 : 40.0, 65, 65});
  portraitIV_->layer()->setCornerRadius(32.5);
  portraitIV_->setClipsToBounds(true);
  view()->addSubview(portraitIV_);
  auto user = QZManagerContext::globalManagerContext().userManager().currentUser();
  if (user && user->profileImageUrl && !user->profileImageUrl->empty()) {
    // Held weakly so that a slow download does not keep the picture view alive after the screen
    // has closed. A failed download gives no image, and the ring stays empty.
    std::weak_ptr<ImageView> avatar = portraitIV_;
    QZImageDownloader::sharedManager()->downloadWithURLOptionsCompletion(
        *user->profileImageUrl, 0, [avatar](std::shared_ptr<Image> image, const std::string&) {
          if (auto view = avatar.lock(); view && image) view->setImage(std::move(image));
        });
  }

  // Each frame is derived from the one above. On a tall screen the portrait ends at 135, so the
  // name starts at 154 and ends at 174.
  nameL_ = Label::initWithFrame({0, portraitIV_->frame().maxY() + 19 * k, width, 20});
  nameL_->setTextColor(Color::whiteColor());
  nameL_->setFont(Font::boldSystemFontOfSize(16));
  nameL_->setTextAlignment(TextAlignment::Center);
  nameL_->setBackgroundColor(Color::clearColor());
  if (auto imUser = PUXConfig::sharedConfig()->user()) nameL_->setText(imUser->name().value_or(""));
  view()->addSubview(nameL_);

  tipsLabel_ = Label::initWithFrame({0, nameL_->frame().maxY() + 18 * k, width, 18});
  tipsLabel_->setFont(Font::systemFontOfSize(14));
  tipsLabel_->setTextColor(Color(1.0, 86 / 255.0, 86 / 255.0));
  tipsLabel_->setTextAlignment(TextAlignment::Center);
  tipsLabel_->setBackgroundColor(Color::clearColor());
  view()->addSubview(tipsLabel_);

  // Measured from the name and not from the tip, so both keep fixed places. On a tall screen it
  // runs from 214 to 494, and the button below starts at 519.
  lockViewContainer_ = View::initWithFrame({0, nameL_->frame().maxY() + 40 * k, width, 280});
  lockViewContainer_->setBackgroundColor(Color::clearColor());
  view()->addSubview(lockViewContainer_);
  lockView_ = PPLockView::initWithFrame(lockViewContainer_->bounds());
  lockView_->setDelegate(std::static_pointer_cast<PPLockViewDelegate>(self()));
  lockViewContainer_->addSubview(lockView_);

  forgetPwL_ = Button::buttonWithType(ButtonType::Custom);
  forgetPwL_->setTitleForState(std::string(kForgetTitle), kControlStateNormal);
  forgetPwL_->titleLabel()->setFont(Font::systemFontOfSize(16));
  forgetPwL_->setTintColor(Color::whiteColor());
  // Needs the title and font set first, as the size comes from them. After that only the origin is
  // changed.
  forgetPwL_->sizeToFit();
  Rect frame = forgetPwL_->frame();
  frame.origin = {30, lockViewContainer_->frame().maxY() + 25 * k};
  forgetPwL_->setFrame(frame);
  forgetPwL_->addTargetActionForControlEvents(self(), &QZGestureEnterViewController::forgetPwAction,
                                              kControlEventTouchUpInside, "forgetPwAction:");
  view()->addSubview(forgetPwL_);
}

void QZGestureEnterViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHiddenAnimated(true, true);
}

void QZGestureEnterViewController::lockViewUnlockWithPasswd(PPLockView&, const std::string& pattern) {
  // One check at a time, and none once the way out is all that is left.
  if (checking_ || signingOut_ || failCount_ >= kMaxFailures) {
    lockView_->fail();
    return;
  }
  // Set before the work is queued, so another pattern that arrives in the meantime is turned away
  // by the test above. Switching off touches stops the user from drawing one.
  checking_ = true;
  lockView_->setUserInteractionEnabled(false);
  // This strong reference keeps the controller alive until the verdict has run, even if the screen
  // is closed during the check. The pattern is copied into the task because the parameter is only
  // a reference.
  auto keep = self();
  platform::dispatch::globalQueue(platform::dispatch::Priority::High).async([keep, pattern] {
    const bool right = QZLockControl::shared()->checkLockPassword(pattern);
    // The verdict changes views and the count, so it goes back to the main queue.
    platform::dispatch::mainQueue().async([keep, right] { keep->verdict(right); });
  });
}

// Every change of failCount_ is followed by this call, which keeps the stored count equal to the
// one in memory. A new place that changes the count has to do the same.
void QZGestureEnterViewController::saveFailCount() {
  enterDefaults()->setIntegerForKey(failCount_, kFailCountKey);
  QZLockControl::persistDefaults();
}

void QZGestureEnterViewController::verdict(bool right) {
  // Cleared for both outcomes, or the next pattern would be refused.
  checking_ = false;
  lockView_->setUserInteractionEnabled(true);
  if (right) {
    lockView_->success();
    // Only tries in a row count against the limit: one right pattern brings back the full number.
    failCount_ = 0;
    saveFailCount();
    dismissViewControllerAnimatedCompletion(true, nullptr);
  } else {
    lockView_->fail();
    ++failCount_;
    // Stored before the user is told, so closing the app at the message does not win back the try.
    saveFailCount();
    if (failCount_ < kMaxFailures) {
      char text[128];
      // The format has to take a single int, the tries left, which is at least 1 here because zero
      // goes to the alert. snprintf cuts text that would not fit the 128 bytes.
      std::snprintf(text, sizeof text, kWrongFormat, kMaxFailures - failCount_);
      tipsLabel_->setText(text);
    } else {
      showAlert(kTooManyNow, false);
    }
  }
  // Runs last, when the count and the views already reflect the outcome; an observer that was not
  // set is skipped.
  if (verdictObserver_) verdictObserver_(right);
}

// Without the cancel button, signing in again is the only button offered, which is how the limit
// is enforced. With it, the user can go back to drawing.
void QZGestureEnterViewController::showAlert(const std::string& message, bool withCancel) {
  alert_ = AlertView::initWithTitleMessage(kAlertTitle, message, std::static_pointer_cast<AlertViewDelegate>(self()),
                                           withCancel ? std::optional<std::string>(kCancelButton) : std::nullopt,
                                           {kSignInAgainButton});
  alert_->show();
}

void QZGestureEnterViewController::forgetPwAction() { showAlert(kForgetMessage, true); }

void QZGestureEnterViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
  if (alert_.get() == &alert) alert_.reset();
  // Only cancel leaves things as they are; any other index signs the user out.
  if (index == alert.cancelButtonIndex()) return;
  _signOut();
}

void QZGestureEnterViewController::_signOut() {
  if (signingOut_) return;
  // Never set back to false, as this controller is finished from here on. It stops a second
  // sign-out and also blocks new pattern checks while the screen closes.
  signingOut_ = true;
  auto keep = self();
  // Sign-out waits until the screen has gone. The count is cleared and saved first, so the next
  // sign-in starts with all tries, and keep holds the controller until this has run.
  dismissViewControllerAnimatedCompletion(true, [keep] {
    keep->failCount_ = 0;
    keep->saveFailCount();
    DIVadovOduZedorida::getAppDelegate()->signOut();
  });
}
