#pragma once
// The screen that renames a group conversation: one field with the current
// name and "确定". The new name goes to the server; once it is accepted the
// delegate learns it (1.0 s after "操作成功") and the screen goes back. A
// failure shows "操作失败" and keeps the typed name for another try. It
// writes nothing to the store: the delegate updates its own record.
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class JXModifyGroupNameViewController;

class JXModifyGroupNameViewControllerDelegate {
 public:
  virtual ~JXModifyGroupNameViewControllerDelegate() = default;
  virtual void modifyGroupNameDidFinishGroupName(JXModifyGroupNameViewController&, const std::string& /*name*/) {}
};

class JXModifyGroupNameViewController : public platform::ui::ViewController {
 public:
  static constexpr const char* kDone = "确定";
  static constexpr const char* kWaiting = "请稍候...";
  static constexpr const char* kFailed = "操作失败";
  static constexpr const char* kSucceeded = "操作成功";
  // The marker the module's navigation reads when the user goes back.
  static constexpr const char* kMakeGroupKey = "isMakeGroup";
  static constexpr const char* kMakeGroupShown = "isMakeGroup";
  static constexpr const char* kMakeGroupGone = "DimissMakeGroup";

  static std::shared_ptr<JXModifyGroupNameViewController> initWithGroup(std::shared_ptr<GroupDataModel> group);
  const std::shared_ptr<GroupDataModel>& group() const { return group_; }
  std::shared_ptr<JXModifyGroupNameViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<JXModifyGroupNameViewControllerDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<platform::ui::TextField>& textField() const { return textField_; }
  const std::shared_ptr<platform::ui::TextField>& groupNameTextField() const { return textField_; }
  const std::shared_ptr<platform::ui::Button>& doneButton() const { return doneButton_; }
  const std::shared_ptr<platform::ui::ProgressHud>& hud();
  const std::shared_ptr<ContactClient>& modifyClient() const { return modifyClient_; }

  void done();
  void modifyGroupNameDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 protected:
  JXModifyGroupNameViewController() = default;

 private:
  std::shared_ptr<JXModifyGroupNameViewController> self() {
    return std::static_pointer_cast<JXModifyGroupNameViewController>(sharedController());
  }
  std::shared_ptr<GroupDataModel> group_;
  std::weak_ptr<JXModifyGroupNameViewControllerDelegate> delegate_;
  std::shared_ptr<platform::ui::TextField> textField_;
  std::shared_ptr<platform::ui::Button> doneButton_;
  std::shared_ptr<platform::ui::ProgressHud> hud_;
  std::shared_ptr<ContactClient> modifyClient_;
};
