#pragma once
// The IM side's controller object: chooses between the sign-in screen and
// the main view, does the IM side's after-login work and starts the poll,
// signs the IM account out, routes "open this chat" through the tab bar to
// the conversation list, and shows the progress of remote instructions.
// The module controller owns one (its JX); the sign-in bridge another.
#include "auth/OVRLoginDelegate.h"
#include "lorvist_common/net/InstructionsService.h"
#include "platform/ui/Window.h"

#include <memory>
#include <optional>
#include <string>

class GroupDataModel;
class JXShareDataModel;
class LogoutService;
class PersonSimpleDataModel;
class PUXResultDataModel;
class QZActivityIndicatorView;

// What the IM logic asks of its delegate. Every operation answers whether
// the delegate has it: the sign-in bridge has none of them, and the IM
// logic then shows nothing.
class JXBaseLogicDelegate {
 public:
  virtual ~JXBaseLogicDelegate() = default;
  virtual std::optional<bool> shouldShowAppTutorialsViewController() { return std::nullopt; }
  virtual bool showGuideViewController() { return false; }
  virtual bool showMainViewController() { return false; }
};

class JXBaseLogic : public InstructionsDelegate,
                    public OVRLoginDelegate,
                    public std::enable_shared_from_this<JXBaseLogic> {
 public:
  static constexpr const char* kIsFirstLoginKey = "isFirstLogin";
  static constexpr const char* kLogoutProgressFormat = "正在进行【%@】";
  static constexpr const char* kFinishedFormat = "【%@】完成";
  static constexpr const char* kAlertButton = "确定";

  static std::shared_ptr<JXBaseLogic> init() { return std::make_shared<JXBaseLogic>(); }
  ~JXBaseLogic() override;

  std::shared_ptr<JXBaseLogicDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<JXBaseLogicDelegate> delegate) { delegate_ = std::move(delegate); }
  // Always the module controller's window.
  std::shared_ptr<platform::ui::Window> window() const;

  // Sign-in and main view.
  void openLoginViewController();
  void openStarLoginViewController();
  void loginFinished(const std::shared_ptr<PUXResultDataModel>& result) override;
  void loginByChangeAccount() override;
  void handleEventAfterLogin();

  // Sign-out of the IM account: server logout, local data, sign-in screen.
  void jxLogout();
  void logoutService();
  void clearLogoutData();

  // Opening a chat through the conversation list of the first tab.
  void timelineToChatWithGroup(const std::shared_ptr<GroupDataModel>& group);
  void timelineToChatWithPerson(const std::shared_ptr<PersonSimpleDataModel>& person);
  void setupTabBeforetimelineToChat();
  // Opening the share chooser the same way.
  void timelineToChooseWithShareData(const std::shared_ptr<JXShareDataModel>& shareData);
  // The module has no contacts tab: nothing to open.
  void contactToOrganizationWithOrgId(const std::string& orgId);

  // Remote instructions.
  void command();
  bool instructionsDidStart(const std::string& description) override;
  void instructionsDidStartLogout(const std::string& description) override;
  void instructionsDidFinishLogout(const std::string& description) override;
  void instructionsDidStartDataErase(const std::string& description) override;
  void instructionsDidFinishDataErase(const std::string& description) override;
  void instructionsDidStartMessageTip(const std::string& text) override;
  void instructionsDidFinishMessageTip(const std::string& text) override;
  void instructionsMessageAlert(const std::string& text) override;
  void instructionsDidFinish() override;
  void hudWasHidden();

  const std::shared_ptr<InstructionsService>& instructionsService() const { return instructionsService_; }
  const std::shared_ptr<LogoutService>& currentLogoutService() const { return logoutService_; }
  const std::shared_ptr<QZActivityIndicatorView>& hud() const { return hud_; }
  bool showLogoutDesc() const { return showLogoutDesc_; }

 private:
  // The progress box on the module window, made on first need and brought
  // to the front afterwards.
  QZActivityIndicatorView& progressBox();
  void showProgressText(const std::string& text);
  // The conversation list of the first tab opens the chat.
  void openChat(const std::shared_ptr<GroupDataModel>& group, const std::shared_ptr<PersonSimpleDataModel>& person);

  std::weak_ptr<JXBaseLogicDelegate> delegate_;
  std::shared_ptr<InstructionsService> instructionsService_;
  std::shared_ptr<LogoutService> logoutService_;
  std::shared_ptr<QZActivityIndicatorView> hud_;
  bool showLogoutDesc_ = false;
};
