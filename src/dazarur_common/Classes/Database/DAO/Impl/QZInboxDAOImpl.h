/*
 * Declares database access for inbox entries. The plain and the all-types methods share one table
 * and two private helpers, and a flag tells the helpers which list is meant. No data members are
 * added.
 */
#pragma once
#include "dazarur_common/Classes/Database/DAO/Impl/QZBaseDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZInboxDAO.h"

class QZInboxDAOImpl : public QZBaseDAOImpl, public QZInboxDAO {
 public:
  using Database = platform::db::Database;
  using Text = QZBaseDAOImpl::Text;
  /* The limit handed to the trimming after a save. */
  static constexpr unsigned kKeptPerType = 20;

  void saveInboxListDatabaseRollback(const Inboxes& list, Database& db, bool* rollback) override;
  std::optional<Inboxes> queryInboxWithTypeDatabase(const Text& type, Database& db) override;
  bool removeInboxWithTypeDatabase(const Text& type, Database& db) override;
  Inboxes queryInbox_database(Database& db) override;
  bool removeInbox_database(Database& db) override;
  bool removeInboxByInboxIdDatabase(const Text& inboxId, Database& db) override;
  bool removeInboxByUpdateTimeDatabase(double time, Database& db) override;
  bool updateInboxStatusWithIdDatabase(const Text& inboxId, Database& db) override;
  bool updateInboxStatusWithStatusIdDatabase(const Text& refId, Database& db) override;
  void saveAllTypeInboxListDatabaseRollback(const Inboxes& list, Database& db, bool* rollback) override;
  Inboxes queryAllTypeInboxwithDatabase(Database& db) override;

  /* Declared without override, unlike the methods above. */
  bool inboxExistWithIdDatabase(const Text& inboxId, Database& db);

 private:
  /* allTypes adds the type suffix and picks the way of trimming. */
  void saveList(const Inboxes& list, bool allTypes, Database& db, bool* rollback);
  /* The SQL must select the shared column list, as columns are read by position; allTypes strips
     the suffix. */
  Inboxes read(const std::string& sql, const platform::db::Arguments& args, bool allTypes, Database& db);
  bool _cleanExpiredInboxWithTypeLimitDatabase(const std::string& type, unsigned limit, Database& db);
  bool _cleanExpiredAllTypeInboxWithLimitDatabase(unsigned limit, Database& db);
};
