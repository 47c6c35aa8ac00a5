#pragma once
// The direct-message thread with a set of users: the signed-in user first,
// then the others. This form carries the participants and the thread's
// title (the other users' names); the messages come with the thread screen
// itself.
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class QZDMConversationViewController : public platform::ui::ViewController {
 public:
  using Users = std::vector<std::shared_ptr<QZUser>>;

  static std::shared_ptr<QZDMConversationViewController> initWithParticipants(const Users& participants);

  const Users& participants() const { return participants_; }

 private:
  QZDMConversationViewController() = default;
  Users participants_;
};
