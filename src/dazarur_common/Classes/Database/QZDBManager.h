#pragma once
// The owner of the microblog cache of one company network at a time: the
// file "<community id>.db" in the signed-in user's "Database" folder, opened
// when its user version is at least the configured one, else rebuilt empty.
// Drafts and unsent direct messages (which nothing on the server restores)
// are carried from an outdated file into the rebuilt one.
//
// States: idle (no id, no queue) -> connected (id, queue) by a connect that
// made a queue; -> failed (id, no queue) by one that did not. A connect with
// another id closes the current queue first; `close` goes back to idle.
// Connect and close are called on the main thread.
#include "platform/core/Data.h"
#include "platform/db/DatabaseQueue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QZDBManager {
 public:
  static QZDBManager& sharedDBManager();

  // YES when this call made the connection; NO when the community was
  // already connected, or the file could not be opened or set up. A
  // missing id is refused.
  bool tryConnectToCommunity(const std::optional<std::string>& communityId);
  bool isConnectingWithCommunity(const std::optional<std::string>& communityId) const;
  void close();
  void deleteCurrentCompanyDataBase();

  std::shared_ptr<platform::db::DatabaseQueue> databaseQueue() const;
  void setDatabaseQueue(const std::shared_ptr<platform::db::DatabaseQueue>& queue);
  std::optional<std::string> communityId() const;
  void setCommunityId(const std::optional<std::string>& id);

  // The file of a community; nothing while nobody is signed in.
  static std::optional<std::string> databasePathForCommunity(const std::string& communityId);
  // The configured version every current file carries.
  static uint32_t requiredUserVersion();

 private:
  std::optional<platform::Data> _databaseSchemaAsData() const;
  bool connect();

  mutable std::mutex mutex_;
  std::optional<std::string> communityId_;
  std::shared_ptr<platform::db::DatabaseQueue> databaseQueue_;
};
