/*
 * Sends delete requests for groups and messages, each through its own ContactClient, so that
 * several can run side by side. serviceClients_ keeps a client alive under the id being deleted
 * until its answer arrives, and deleteDidReceivedResult then removes it.
 */
#include "lorvist_common/net/JXDeleteService.h"

#include "lorvist_common/tool/ResettableShared.h"

namespace {
ResettableShared<JXDeleteService>& holder() {
  static ResettableShared<JXDeleteService> h("JXDeleteService.shareService");
  return h;
}
}  // namespace

// Creation is left to the holder, which is given the factory.
std::shared_ptr<JXDeleteService> JXDeleteService::shareService() {
  return holder().get([] { return std::make_shared<JXDeleteService>(); });
}

std::shared_ptr<ContactClient> JXDeleteService::clientForKey(const std::string& key) {
  auto self = shared_from_this();
  auto client = ContactClient::initWithTargetAction(
      self, puxAction(self, &JXDeleteService::deleteDidReceivedResult, "deleteDidReceived:result:"));
  // deleteDidReceivedResult finds the map entry by this key, so it must equal the one used for the
  // map.
  client->setClientKey(key);
  // The client it replaces goes, and with it its request, without a callback.
  serviceClients_[key] = client;
  return client;
}

void JXDeleteService::deleteGroupWithGroupId(const std::string& groupId) {
  // An empty id is dropped silently: no client is made and no request goes out.
  if (groupId.empty()) return;
  clientForKey(groupId)->delGroupWithGroupId(groupId);
}

void JXDeleteService::deleteMessageWithGroupIdMsgId(const std::string& groupId, const std::string& msgId) {
  if (groupId.empty() || msgId.empty()) return;
  // Keyed by message and not by group, so deletes of two messages in one group do not replace each
  // other.
  clientForKey(msgId)->delMessageWithGroupIdMsgId(groupId, msgId);
}

void JXDeleteService::deleteMessageWithPublicIdGroupIdMsgId(const std::string& publicId, const std::string& groupId,
                                                            const std::string& msgId) {
  if (publicId.empty() || groupId.empty() || msgId.empty()) return;
  clientForKey(msgId)->delMessageWithPublicIdGroupIdMsgId(publicId, groupId, msgId);
}

void JXDeleteService::deleteDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult&) {
  if (!client) return;
  auto it = serviceClients_.find(client->clientKey());
  // Only the client it holds: a replaced one never answers anyway.
  if (it != serviceClients_.end() && it->second == client) serviceClients_.erase(it);
}
