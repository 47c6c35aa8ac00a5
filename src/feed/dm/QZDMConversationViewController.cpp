#include "feed/dm/QZDMConversationViewController.h"

std::shared_ptr<QZDMConversationViewController> QZDMConversationViewController::initWithParticipants(
    const Users& participants) {
  auto c = std::shared_ptr<QZDMConversationViewController>(new QZDMConversationViewController);
  for (const auto& u : participants)
    if (u) c->participants_.push_back(u);
  // The title names everyone but the signed-in user, who comes first.
  std::string title;
  for (size_t i = 1; i < c->participants_.size(); ++i) {
    const auto& u = c->participants_[i];
    const std::string name = u->screenName.value_or(u->username.value_or(""));
    if (!name.empty()) title += (title.empty() ? "" : "、") + name;
  }
  c->setTitle(title);
  return c;
}
