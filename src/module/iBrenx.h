#pragma once
// The module's root view controller, presented by the shell over its web
// container: when its view loads it sets the navigation markers to idle,
// hands the shell's presenter to the module controller and starts it (the
// module then shows its own window over the shell's). It can also open a
// chat by account names: one person gets the one-to-one chat, several get a
// new group.
#include "platform/core/Value.h"
#include "platform/ui/AlertView.h"
#include "shell/ModuleRoot.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ContactClient;
class GroupDataModel;
class PersonSimpleDataModel;
struct PUXConnectResult;
class PUXConnect;

class iBrenx : public ModuleRoot, public platform::ui::AlertViewDelegate {
 public:
  static constexpr const char* kUserNamesKey = "username";
  static constexpr const char* kCreatorKey = "creator";
  static constexpr const char* kReturnKey = "return";
  static constexpr const char* kFirstEntryKey = "FRISTINTOIBRENX";
  static constexpr const char* kCreateFailedText = "创建失败";
  // Fields of a "userphones" entry: unused, status, name.
  static constexpr const char* kPhonesSeparator = "#$%";

  // The shared root, made on first use (main thread only).
  static std::shared_ptr<iBrenx> shareInstance();
  static std::shared_ptr<iBrenx> init() { return std::make_shared<iBrenx>(); }

  void viewDidLoad() override;

  void setBackViewC(std::shared_ptr<platform::ui::ViewController> controller) override { backViewC_ = controller; }
  std::shared_ptr<platform::ui::ViewController> backViewC() const { return backViewC_.lock(); }

  void getUserIdsByuserNameArry(const std::vector<std::string>& userNames) override;
  void getUserIdsDidReceivedsResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  void createChatWithPersons(const std::vector<std::string>& ids);
  void createChatDidReceivedsResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);

  int flog() const { return flog_; }
  void setFlog(int flag);
  const std::vector<std::string>& wantCreateChatPersons() const { return wantCreateChatPersons_; }
  const std::optional<std::string>& creator() const { return creator_; }
  const std::shared_ptr<ContactClient>& getChatClient() const { return getChatClient_; }
  const std::shared_ptr<ContactClient>& createChatClient() const { return createChatClient_; }

  // What a "getSDKByUserid" answer asks for: nothing, one person, or a
  // group of these ids. A person needs all three "userphones" fields.
  struct UserIdsAnswer {
    enum Kind { kNothing, kPerson, kGroup } kind = kNothing;
    std::shared_ptr<PersonSimpleDataModel> person;
    std::vector<std::string> ids;
  };
  static UserIdsAnswer readUserIdsAnswer(const platform::Value& data);

 private:
  void showCreateFailed();

  int flog_ = 0;
  std::weak_ptr<platform::ui::ViewController> backViewC_;
  std::shared_ptr<ContactClient> createChatClient_;
  std::shared_ptr<ContactClient> getChatClient_;
  std::vector<std::string> wantCreateChatPersons_;
  std::optional<std::string> creator_;
};
