/*
 * Takes a new pattern from the grid in two matching drawings and hands it on to be stored. The
 * grid reports through PPLockViewDelegate and the turn-off sheet through ActionSheetDelegate, so
 * both outcomes end in this one object. Create it with init(), call setIsReset before the view
 * loads, then present it. The widgets are built in viewDidLoad, and their accessors return null
 * until then.
 */
#pragma once
// Sets a first gesture pattern, changes it (`isReset`), or turns the lock
// off ("取消密码", only while the lock is on). A pattern is drawn twice; the
// kept one is hashed off the main thread. Presented modally inside a
// navigation controller; it dismisses itself.
#include "auth/PPLockView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class QZGestureSettingViewController : public platform::ui::ViewController,
                                       public PPLockViewDelegate,
                                       public platform::ui::ActionSheetDelegate {
 public:
  static constexpr const char* kSetTitle = "设置手势密码";
  static constexpr const char* kResetTitle = "修改手势密码";
  static constexpr const char* kCancelLockTitle = "取消密码";
  static constexpr const char* kDrawPrompt = "绘制解锁图案";
  static constexpr const char* kTooShortPrompt = "请至少绘制四个解锁图案";
  static constexpr const char* kAgainPrompt = "请再次绘制解锁图案";
  static constexpr const char* kSetDonePrompt = "设置手势密码成功";
  static constexpr const char* kResetDonePrompt = "修改手势密码成功";
  static constexpr const char* kMismatchPrompt = "与上次绘制不一致，请重新设置";
  static constexpr const char* kCancelSheetTitle = "取消手势密码后打开应用将直接进入,确定取消手势密码?";
  static constexpr const char* kKeepButton = "不取消";
  static constexpr const char* kTurnOffButton = "取消手势密码";
  static constexpr const char* kChangeHandTextNotification = "changeHandText";
  // Must stay equal to QZGestureEnterViewController::kFailCountKey, since turning the lock off
  // resets that screen's count.
  static constexpr const char* kFailCountKey = "failCount";
  static constexpr const char* kAnalyticsEvent = "settings_gesturepassword";
  // Compared with the pattern's length in characters, one for each dot.
  static constexpr size_t kMinimumDots = 4;
  // Shared by two delays: wiping a refused preview and closing after a confirmation.
  static constexpr double kFollowUpSeconds = 1.0;

  static std::shared_ptr<QZGestureSettingViewController> init();

  bool isReset() const { return isReset_; }
  // Has to come before the view loads, because viewDidLoad picks the title from it; the final
  // prompt, the app state and the notification depend on it later.
  void setIsReset(bool reset) { isReset_ = reset; }
  // 0 while the first drawing is awaited, 1 while its repeat is.
  int lockType() const { return lockType_; }
  // The first drawing, overwritten by the next first one and emptied when the store refuses the
  // pattern.
  const std::string& tempPassword() const { return tempPassword_; }
  const std::shared_ptr<GestureDescView>& descV() const { return descV_; }
  const std::shared_ptr<platform::ui::Label>& promptL() const { return promptL_; }
  const std::shared_ptr<platform::ui::View>& lockViewContainer() const { return lockViewContainer_; }
  const std::shared_ptr<PPLockView>& lockView() const { return lockView_; }
  // Null when the lock was off as the view loaded.
  const std::shared_ptr<platform::ui::Button>& cancelLockButton() const { return cancelLockButton_; }
  const std::shared_ptr<platform::ui::ActionSheet>& cancelSheet() const { return cancelSheet_; }
  // While the new pattern is being hashed and stored.
  bool isSaving() const { return saving_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Needs promptL_, so call it only once viewDidLoad has run.
  void showPromptMsg(const std::string& message);
  void cancelSetting();
  void cancelPatternLock();

  void lockViewUnlockWithPasswd(PPLockView& view, const std::string& pattern) override;
  void lockViewDidCheckIsFinished(PPLockView& view, const std::string& pattern, bool finished) override;
  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;
  void actionSheetDidDismissWithButtonIndex(platform::ui::ActionSheet& sheet, int index) override;

 protected:
  // Keeps creation to init(), whose shared_ptr self() relies on.
  QZGestureSettingViewController() = default;

 private:
  std::shared_ptr<QZGestureSettingViewController> self();
  void dismissSelf();
  void clearPreviewLater();
  // Expects a pattern already checked for length and drawn twice alike; it checks neither.
  void patternConfirmed(const std::string& pattern);

  bool isReset_ = false;
  int lockType_ = 0;
  // Set from the confirmation until finish runs; completed drawings are dropped meanwhile.
  bool saving_ = false;
  std::string tempPassword_;
  std::shared_ptr<GestureDescView> descV_;
  std::shared_ptr<platform::ui::Label> promptL_;
  std::shared_ptr<platform::ui::View> lockViewContainer_;
  std::shared_ptr<PPLockView> lockView_;
  std::shared_ptr<platform::ui::Button> cancelLockButton_;
  std::shared_ptr<platform::ui::ActionSheet> cancelSheet_;
};
