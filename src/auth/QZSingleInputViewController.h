#pragma once
// A pushed screen with one text field that edits one value: the user's name
// (1), a direct-message thread's subject (2), a mobile number (3) or a mail
// address (4). The value is checked by its kind before it is handed back; a
// rejected value stays in the field under an alert so it can be corrected,
// and an unchanged value just closes the screen.
#include "platform/ui/AlertView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

// What the opening screen may take from the edit screen. A plain view
// controller that is not one of these gets nothing.
class QZSingleInputBaseController {
 public:
  virtual ~QZSingleInputBaseController() = default;
  // The accepted user name (type 1).
  virtual void updateUsername(const std::string& /*name*/) {}
  // Renames a thread (type 2): starts the request and answers true, then
  // calls `completed` with (succeeded, cancelled). The default renames
  // nothing and answers false.
  virtual bool updateDMThreadSubjectCompletedBlock(const std::string& /*subject*/,
                                                   std::function<void(bool, bool)> /*completed*/) {
    return false;
  }
};

class QZSingleInputViewController : public platform::ui::ViewController,
                                    public platform::ui::TextFieldDelegate,
                                    public platform::ui::AlertViewDelegate {
 public:
  static constexpr unsigned kTypeUsername = 1;
  static constexpr unsigned kTypeDMThreadSubject = 2;
  static constexpr unsigned kTypePhoneNumber = 3;
  static constexpr unsigned kTypeEmail = 4;

  static constexpr const char* kUsernameTitle = "修改用户名";
  static constexpr const char* kDMThreadSubjectTitle = "修改短邮名称";
  static constexpr const char* kPhoneNumberTitle = "修改手机号码";
  static constexpr const char* kEmailTitle = "修改邮箱";
  // Strings-table keys of the name checks and of the alert button.
  static constexpr const char* kUsernameWhitespaceKey = "USERNAME_CAN_NOT_WITH_WHITESPACE";
  static constexpr const char* kInvalidUsernameKey = "INVALID_USERNAME";
  static constexpr const char* kUsernameTipsKey = "USERNAME_INPUT_TIPS";
  static constexpr const char* kOkayKey = "OKAY";
  static constexpr const char* kUsernamePattern = "^[一-龥_.a-zA-Z0-9]*$";
  static constexpr size_t kUsernameMinBytes = 4;
  static constexpr size_t kUsernameMaxBytes = 20;
  static constexpr const char* kEmptySubjectMessage = "短邮名不能为空";
  static constexpr const char* kInvalidSubjectTitle = "无效的短邮名";
  static constexpr const char* kSubjectFailedMessage = "更新短邮名失败";
  static constexpr const char* kSubjectFailedTitle = "出错";
  static constexpr const char* kInvalidPhoneMessage = "请输入正确的手机号码";
  static constexpr const char* kInvalidPhoneTitle = "无效的手机号码";
  static constexpr const char* kInvalidEmailMessage = "请输入正确的电子邮箱地址";
  static constexpr const char* kInvalidEmailTitle = "无效的电子邮箱地址";

  // The base controller is not owned; types 1 and 2 hand it the value.
  static std::shared_ptr<QZSingleInputViewController> initWithBaseViewControllerContentType(
      const std::shared_ptr<platform::ui::ViewController>& baseViewController, const std::string& content,
      unsigned type);
  ~QZSingleInputViewController() override;

  std::shared_ptr<platform::ui::ViewController> baseViewController() const { return baseViewController_.lock(); }
  const std::string& content() const { return content_; }
  unsigned contentType() const { return contentType_; }
  const std::shared_ptr<platform::ui::TextField>& inputTextField() const { return inputTextField_; }
  const std::function<void(const std::string&)>& block() const { return block_; }
  void setBlock(std::function<void(const std::string&)> block) { block_ = std::move(block); }
  // The title of a type; empty for an unknown one.
  static std::string titleForType(unsigned type);

  void doSave();
  void doCancel();
  void dismissInputViewController();
  void showMessageTitle(const std::string& message, const std::string& title);
  // Bytes of the text in GB 18030 (a Chinese character 2, ASCII 1); 0 when
  // the text has no GB 18030 form.
  static size_t getToInt(const std::string& text);
  // The name rule alone: no whitespace, the allowed characters, 4 to 20 bytes.
  // Answers the key of the alert message, or "" for a good name.
  static std::string usernameProblem(const std::string& name);

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

 protected:
  QZSingleInputViewController() = default;

 private:
  std::shared_ptr<QZSingleInputViewController> self() {
    return std::static_pointer_cast<QZSingleInputViewController>(sharedController());
  }
  void takeKeyboard();

  std::weak_ptr<platform::ui::ViewController> baseViewController_;
  std::string content_;
  unsigned contentType_ = 0;
  std::shared_ptr<platform::ui::TextField> inputTextField_;
  std::function<void(const std::string&)> block_;
};
