/*
 * Declares a form that acts as delegate for its own text fields and its skip alert. The owner
 * creates it with init, sets fromType and delegate, and then shows it. From there submit leads to
 * bindEmailDidReceivedResult, and enter leads to alertViewClickedButtonAtIndex; each road can end
 * in one finishBindEmail call.
 */
#pragma once
// Binds the company mail account to the messaging account: the address and
// its password go to the open-system server (the password enciphered with
// the address as key); on success the address, exactly as typed, becomes the
// user's mail in the configuration. With fromType 0 (the sign-in road) "进入"
// skips the binding after a confirmation.
#include "auth/QZBindEmailViewControllerDelegate.h"
#include "lorvist_common/net/PUXConnect.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>

class JXOpenSystemClient;

class QZBindEmailViewController : public platform::ui::ViewController,
                                  public platform::ui::TextFieldDelegate,
                                  public platform::ui::AlertViewDelegate {
 public:
  // The road decides two things: from sign-in there is a skip button, from the prompt the opening
  // and the success are counted as events.
  static constexpr int kFromSignIn = 0;
  static constexpr int kFromPrompt = 1;
  static constexpr int kSkipAlertTag = 1;
  static constexpr const char* kTitleFormat = "绑定%@邮箱帐号";
  static constexpr const char* kAccountPlaceholderFormat = "%@邮箱帐号";
  static constexpr const char* kPasswordPlaceholderFormat = "%@密码";
  static constexpr const char* kEnterAccountFormat = "请输入%@邮箱帐号";
  static constexpr const char* kEnterPasswordFormat = "请输入%@密码";
  // The one text here with two %@, so it needs the product name passed twice.
  static constexpr const char* kSkipFormat = "确定放弃绑定%@邮箱帐号，直接进入%@？";
  static constexpr const char* kSubmitTitle = "提交";
  static constexpr const char* kEnterTitle = "进入";

  static std::shared_ptr<QZBindEmailViewController> init();

  int fromType() const { return fromType_; }
  // Has to be called before the view loads; a later change neither adds nor removes the skip
  // button.
  void setFromType(int t) { fromType_ = t; }
  // Null when no delegate was set or it has been destroyed, so callers test the result.
  std::shared_ptr<QZBindEmailViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZBindEmailViewControllerDelegate> d) { delegate_ = std::move(d); }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  void submit();
  void enter();
  void bindEmailDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client, const PUXConnectResult& result);
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  const std::shared_ptr<platform::ui::TextField>& userNameTextField() const { return userNameTextField_; }
  const std::shared_ptr<platform::ui::TextField>& pwdTextField() const { return pwdTextField_; }
  const std::shared_ptr<platform::ui::Button>& nextButton() const { return nextButton_; }
  // Null before the view loads, and afterwards too unless fromType was kFromSignIn.
  const std::shared_ptr<platform::ui::Button>& enterButton() const { return enterButton_; }
  const std::shared_ptr<JXOpenSystemClient>& openClient() const { return openClient_; }

 protected:
  QZBindEmailViewController() = default;

 private:
  std::shared_ptr<QZBindEmailViewController> self();

  int fromType_ = kFromSignIn;
  // Weak, so the screen does not keep its owner alive; the owner must be held elsewhere to hear
  // the result.
  std::weak_ptr<QZBindEmailViewControllerDelegate> delegate_;
  std::shared_ptr<platform::ui::TextField> userNameTextField_, pwdTextField_;
  std::shared_ptr<platform::ui::Button> nextButton_, enterButton_;
  // Set by submit and handed to the shared answer step when the result comes.
  std::shared_ptr<platform::ui::ProgressHud> hud_;
  std::shared_ptr<JXOpenSystemClient> openClient_;
};
