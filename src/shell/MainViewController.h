#pragma once
// The shell's web container: its colours, the web view below the status
// bar, the page's resize call after the keyboard hides, and the "message"
// and "group" schemes that open the messaging module over it.
#include "platform/core/NotificationCenter.h"
#include "platform/web/WebContainerViewController.h"
#include "shell/ModuleRoot.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MainViewController : public platform::web::WebContainerViewController {
 public:
  static constexpr const char* kResizeScript = "afuiresize()";
  // Preference of the runtime's configuration: the two account names of
  // the group chat the "group" scheme opens.
  static constexpr const char* kGroupChatMembersKey = "groupChatMembers";

  static std::shared_ptr<MainViewController> init() { return std::make_shared<MainViewController>(); }
  ~MainViewController() override;

  bool changeViewHeight() const { return changeViewHeight_; }
  void setChangeViewHeight(bool c) { changeViewHeight_ = c; }
  std::shared_ptr<ModuleRoot> creatChat() const { return creatChat_; }

  void keyboardHide(const platform::Notification& notification);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::optional<bool> shouldStartLoadFromSubclass(const platform::web::URLRequest& request,
                                                  platform::web::NavigationType type) override;

  static std::vector<std::string> groupChatMembers();

 private:
  // A new module root, kept in creatChat, presented over the container.
  std::shared_ptr<ModuleRoot> openModule(const std::vector<std::string>* members);

  bool changeViewHeight_ = false;
  std::shared_ptr<ModuleRoot> creatChat_;
};
