#pragma once
// Asks the server to delete a conversation or a message after the caller has
// deleted it locally, and keeps each pending request alive until its answer.
// A repeated delete of the same item replaces (and so cancels) the earlier one.
#include "lorvist_common/net/ContactClient.h"

#include <map>
#include <memory>
#include <string>

class JXDeleteService : public std::enable_shared_from_this<JXDeleteService> {
 public:
  static std::shared_ptr<JXDeleteService> shareService();

  void deleteGroupWithGroupId(const std::string& groupId);
  void deleteMessageWithGroupIdMsgId(const std::string& groupId, const std::string& msgId);
  void deleteMessageWithPublicIdGroupIdMsgId(const std::string& publicId, const std::string& groupId,
                                             const std::string& msgId);
  void deleteDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);

  const std::map<std::string, std::shared_ptr<ContactClient>>& serviceClients() const { return serviceClients_; }

 private:
  std::shared_ptr<ContactClient> clientForKey(const std::string& key);
  std::map<std::string, std::shared_ptr<ContactClient>> serviceClients_;
};
