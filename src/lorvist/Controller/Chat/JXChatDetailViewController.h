#pragma once
// The settings of a conversation ("聊天信息"), opened by the chat's detail
// button. This is its first form: the conversation under its title; the
// member grid and the switches come with the conversation settings.
#include "lorvist_common/net/GroupDataModel.h"
#include "platform/ui/ViewController.h"

#include <memory>

class JXChatDetailViewController : public platform::ui::ViewController {
 public:
  static constexpr const char* kTitle = "聊天信息";
  static std::shared_ptr<JXChatDetailViewController> initWithGroup(std::shared_ptr<GroupDataModel> group);
  const std::shared_ptr<GroupDataModel>& group() const { return group_; }
  void viewDidLoad() override;

 protected:
  JXChatDetailViewController() = default;

 private:
  std::shared_ptr<GroupDataModel> group_;
};
