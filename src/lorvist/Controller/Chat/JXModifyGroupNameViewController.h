#pragma once
// The screen that renames a conversation, opened from the naming prompt of
// a new group. This is its first form: it starts with the group's name and
// tells its delegate the new one; the server request comes with the
// conversation settings.
#include "lorvist_common/net/GroupDataModel.h"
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
  static std::shared_ptr<JXModifyGroupNameViewController> initWithGroup(std::shared_ptr<GroupDataModel> group);
  const std::shared_ptr<GroupDataModel>& group() const { return group_; }
  std::shared_ptr<JXModifyGroupNameViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<JXModifyGroupNameViewControllerDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<platform::ui::TextField>& textField() const { return textField_; }
  void viewDidLoad() override;

 protected:
  JXModifyGroupNameViewController() = default;

 private:
  std::shared_ptr<GroupDataModel> group_;
  std::weak_ptr<JXModifyGroupNameViewControllerDelegate> delegate_;
  std::shared_ptr<platform::ui::TextField> textField_;
};
