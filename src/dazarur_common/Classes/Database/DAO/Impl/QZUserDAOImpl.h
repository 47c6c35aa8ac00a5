/*
 * Declares the store for user profiles and frequent contacts. The list and single-user saves come
 * in full and simple forms, and the three single-user queries meet in queryOne, which hands the
 * row to the static reader.
 */
#pragma once
#include "dazarur_common/Classes/Database/DAO/Impl/QZBaseDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"

class QZUserDAOImpl : public QZBaseDAOImpl, public QZUserDAO {
 public:
  using Database = platform::db::Database;
  using Text = QZBaseDAOImpl::Text;

  void saveUsersDatabase(const Users& users, Database& db) override;
  void saveUserDatabase(const std::shared_ptr<QZUser>& user, Database& db) override;
  // Writes fewer columns than saveUsersDatabase, so use the full form when email or the counts
  // matter.
  void saveUsersSimpleDatabase(const Users& users, Database& db) override;
  void saveUserSimpleDatabase(const std::shared_ptr<QZUser>& user, Database& db) override;
  std::shared_ptr<QZUser> queryUserWithIdDatabase(const Text& userId, Database& db) override;
  std::shared_ptr<QZUser> queryUserWithNameDatabase(const Text& name, Database& db) override;
  std::shared_ptr<QZUser> queryUserWithScreenNameDatabase(const Text& screenName, Database& db) override;
  Users queryUsersSimpleWithLimitDatabase(unsigned limit, Database& db) override;
  bool removeUserWithIdDatabase(const Text& userId, Database& db) override;
  bool removeAllUsersInDatabase(Database& db) override;
  // Replaces the stored list of the given type and leaves other types alone.
  void saveFrequentContactsWithTypeIntoDatabase(const Users& users, int type, Database& db) override;
  Users queryFrequentcontactsWithTypeFrom(int type, Database& db) override;

  // With `shouldNext` it first moves to the next row (nothing at the end).
  static std::shared_ptr<QZUser> userWithResultSetShouldNext(ResultSet& rs, bool shouldNext);

 private:
  // The clause is joined into the SQL as it stands, so values belong in key, which is bound as a
  // parameter.
  std::shared_ptr<QZUser> queryOne(const std::string& where, const Text& key, Database& db);
};
