/*
 * Entries are kept by type, with a separate save and query for the all-types lists. Updates and
 * removals answer with a bool, while the two list saves return nothing and are given a rollback
 * pointer to write to instead.
 */
#pragma once
// The signed-in user's inbox entries, once per type; the all-types lists
// live beside the plain ones under the type followed by "All".
#include "platform/db/Database.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZInbox;

class QZInboxDAO {
 public:
  using Database = platform::db::Database;
  using Text = std::optional<std::string>;
  using Inboxes = std::vector<std::shared_ptr<QZInbox>>;
  virtual ~QZInboxDAO() = default;

  virtual void saveInboxListDatabaseRollback(const Inboxes& list, Database& db, bool* rollback) = 0;
  // The optional keeps no answer apart from an empty list; queryInbox_database takes no type and
  // returns a plain list.
  virtual std::optional<Inboxes> queryInboxWithTypeDatabase(const Text& type, Database& db) = 0;
  virtual bool removeInboxWithTypeDatabase(const Text& type, Database& db) = 0;
  virtual Inboxes queryInbox_database(Database& db) = 0;
  virtual bool removeInbox_database(Database& db) = 0;
  virtual bool removeInboxByInboxIdDatabase(const Text& inboxId, Database& db) = 0;
  virtual bool removeInboxByUpdateTimeDatabase(double time, Database& db) = 0;
  virtual bool updateInboxStatusWithIdDatabase(const Text& inboxId, Database& db) = 0;
  // Selects by refId where the method above selects by inboxId; both are Text, so the compiler
  // cannot catch a mix-up.
  virtual bool updateInboxStatusWithStatusIdDatabase(const Text& refId, Database& db) = 0;
  virtual void saveAllTypeInboxListDatabaseRollback(const Inboxes& list, Database& db, bool* rollback) = 0;
  virtual Inboxes queryAllTypeInboxwithDatabase(Database& db) = 0;
};
