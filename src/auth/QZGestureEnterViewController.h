#pragma once
// Covers the module when it comes back after more than 300 s away: only the
// kept pattern lets the user in. Wrong patterns count down in the tips line;
// the fifth (and any opening while "failCount" is 5 or more) leaves only
// "重新登录", which signs the user out. The pattern is checked off the main
// thread; the verdict comes back to it.
#include "auth/PPLockView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

class QZGestureEnterViewController : public platform::ui::ViewController,
                                     public PPLockViewDelegate,
                                     public platform::ui::AlertViewDelegate {
 public:
  static constexpr const char* kFailCountKey = "failCount";
  static constexpr int kMaxFailures = 5;
  static constexpr const char* kAlertTitle = "提示";
  static constexpr const char* kTooManyOnOpen = "手势密码已输入超过5次，请重新登陆绑定";
  static constexpr const char* kTooManyNow = "手势密码已输入超过5次，请重新登陆登录";
  static constexpr const char* kWrongFormat = "密码错误，还可以再输入 %d 次 ";
  static constexpr const char* kForgetTitle = "忘记手势密码";
  static constexpr const char* kForgetMessage = "忘记手势密码，需重新登录？";
  static constexpr const char* kCancelButton = "取消";
  static constexpr const char* kSignInAgainButton = "重新登录";
  static constexpr const char* kRingImage = "key_img_touxiang";

  static std::shared_ptr<QZGestureEnterViewController> init();

  int failCount() const { return failCount_; }
  const std::shared_ptr<platform::ui::ImageView>& portraitIV() const { return portraitIV_; }
  const std::shared_ptr<platform::ui::Label>& nameL() const { return nameL_; }
  const std::shared_ptr<platform::ui::Label>& tipsLabel() const { return tipsLabel_; }
  const std::shared_ptr<platform::ui::View>& lockViewContainer() const { return lockViewContainer_; }
  const std::shared_ptr<PPLockView>& lockView() const { return lockView_; }
  const std::shared_ptr<platform::ui::Button>& forgetPwL() const { return forgetPwL_; }
  // The alert on screen, if any.
  std::shared_ptr<platform::ui::AlertView> shownAlert() const { return alert_; }
  // While a drawn pattern is being checked.
  bool isChecking() const { return checking_; }
  // Told on the main thread of each verdict (for the bench and the tests).
  void setVerdictObserver(std::function<void(bool)> observer) { verdictObserver_ = std::move(observer); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void forgetPwAction();
  void lockViewUnlockWithPasswd(PPLockView& view, const std::string& pattern) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

 protected:
  QZGestureEnterViewController() = default;

 private:
  std::shared_ptr<QZGestureEnterViewController> self();
  void verdict(bool right);
  void showAlert(const std::string& message, bool withCancel);
  void _signOut();
  void saveFailCount();

  int failCount_ = 0;
  bool checking_ = false;
  bool signingOut_ = false;
  std::function<void(bool)> verdictObserver_;
  std::shared_ptr<platform::ui::ImageView> portraitIV_;
  std::shared_ptr<platform::ui::Label> nameL_, tipsLabel_;
  std::shared_ptr<platform::ui::View> lockViewContainer_;
  std::shared_ptr<PPLockView> lockView_;
  std::shared_ptr<platform::ui::Button> forgetPwL_;
  std::shared_ptr<platform::ui::AlertView> alert_;
};
