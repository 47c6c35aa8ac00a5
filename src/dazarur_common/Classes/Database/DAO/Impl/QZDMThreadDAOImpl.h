/*
 * Declares the SQLite store for direct message threads, including the pinned state and the text
 * form of avatar URL lists. The database comes in with each call, so the class has no fields.
 */
#pragma once
#include "dazarur_common/Classes/Database/DAO/Impl/QZBaseDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZDMThreadDAO.h"

class QZDMThreadDAOImpl : public QZBaseDAOImpl, public QZDMThreadDAO {
 public:
  using Database = platform::db::Database;
  using Text = QZBaseDAOImpl::Text;
  using TextList = std::optional<std::vector<std::string>>;
  void saveDMThreadsDatabaseRollback(const Threads& threads, Database& db, bool* rollback) override;
  std::shared_ptr<QZDMThread> queryDMThreadWithIdDatabase(const Text& threadId, Database& db) override;
  Threads queryDMThreadsWithLimitDatabase(int limit, Database& db) override;
  Threads queryTopDMThreads_database(Database& db) override;
  bool setTopDMThreadWithIdDatabase(const Text& threadId, Database& db) override;
  bool cancelTopDMThreadWithIdDatabase(const Text& threadId, Database& db) override;
  bool resetTopStatus_database(Database& db) override;
  bool removeTopDMThreads_database(Database& db) override;
  bool removeDMThreadWithIdDatabase(const Text& threadId, Database& db) override;
  bool removeAllDMThreadsInDatabase(Database& db) override;

  /* Static because joining and splitting depend on nothing but their argument; the two must use
     the same separator to undo each other. */
  static Text _combineAvatarURLs(const TextList& urls);
  static TextList _splitAvatarURLs(const Text& text);

 private:
  /* Unlike the public removal by id, this touches only the row in the given pinned state, which
     lets moveTop drop one copy and keep the other. */
  bool removeDMThreadWithIdIsTopDatabase(const Text& threadId, bool isTop, Database& db);
  bool _dMThreadExistWithIdIsTopDatabase(const Text& threadId, bool isTop, Database& db);
  bool _cleanExpiredThreadWithLimitDatabase(unsigned limit, Database& db);
  Threads _dmThreadsWithResultSetDatabase(ResultSet& rs, Database& db);
  bool moveTop(const Text& threadId, bool toTop, Database& db);
};
