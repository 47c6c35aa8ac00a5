#pragma once
// The screen of one conversation, as far as the conversation list opens it:
// made for a conversation (with the chat mode and, for a manager's chat,
// the public account) or for one person, keeping the conversation and
// showing its title. The message table, the input bar and the rest of the
// screen come with the chat itself.
#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/PubAccountDataModel.h"
#include "platform/core/Value.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class JXChatViewController : public platform::ui::ViewController {
 public:
  static constexpr int kChatModeNormal = 1;
  static constexpr int kChatModePublicManager = 2;

  static std::shared_ptr<JXChatViewController> init();
  // The designated initialiser; a missing conversation gives nullptr ("group is nil.").
  static std::shared_ptr<JXChatViewController> initWithGroupPubAccountMode(
      const std::shared_ptr<GroupDataModel>& group, const std::shared_ptr<PubAccountDataModel>& pubAccount, int mode);
  // The conversation with one person or one public account: the stored one, or a new one.
  static std::shared_ptr<JXChatViewController> initWithParticipant(const std::shared_ptr<PersonSimpleDataModel>& person);
  // The chat with a public account, keeping the account; a missing one gives nullptr.
  static std::shared_ptr<JXChatViewController> initWithPubAccount(const std::shared_ptr<PubAccountDataModel>& pubAccount);

  const std::shared_ptr<GroupDataModel>& group() const { return group_; }
  // Replaces the conversation when it is another object; a conversation
  // marked new passes the mark on.
  void setGroup(const std::shared_ptr<GroupDataModel>& group);
  const std::shared_ptr<PubAccountDataModel>& pubAccount() const { return pubAccount_; }
  int chatMode() const { return chatMode_; }
  bool ispublic() const { return ispublic_; }
  const std::shared_ptr<PersonSimpleDataModel>& detailPerson() const { return detailPerson_; }

  bool isForward() const { return isForward_; }
  void setIsForward(bool forward) { isForward_ = forward; }
  const platform::Value& forwardDM() const { return forwardDM_; }
  void setForwardDM(platform::Value data) { forwardDM_ = std::move(data); }

  // The title the conversation gives: "name(n人)" for a multi-person one, else its name.
  static std::string titleForGroup(const GroupDataModel& group);
  const std::string& titleText() const { return titleText_; }
  void updateViews();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 protected:
  JXChatViewController() = default;

 private:
  void applyTitle();

  std::shared_ptr<GroupDataModel> group_;
  std::shared_ptr<PubAccountDataModel> pubAccount_;
  std::shared_ptr<PersonSimpleDataModel> detailPerson_;
  int chatMode_ = kChatModeNormal;
  bool ispublic_ = false;
  bool isForward_ = false;
  platform::Value forwardDM_;
  std::string titleText_;
};
