/*
 * Users are stored in full or with a short column set, and are found by id, name or screen name.
 * Frequent contacts are QZUser objects too, but are kept as separate lists, one for each int type.
 */
#pragma once
// Microblog users ("users") and the picker's frequent contacts.
#include "platform/db/Database.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZUser;

class QZUserDAO {
 public:
  using Database = platform::db::Database;
  using Text = std::optional<std::string>;
  using Users = std::vector<std::shared_ptr<QZUser>>;
  virtual ~QZUserDAO() = default;

  virtual void saveUsersDatabase(const Users& users, Database& db) = 0;
  // The order of saves matters for one user: a saveUsersSimpleDatabase call after this one leaves
  // the columns outside the short set NULL.
  virtual void saveUserDatabase(const std::shared_ptr<QZUser>& user, Database& db) = 0;
  // Only the short column set: the rest of the row becomes NULL.
  virtual void saveUsersSimpleDatabase(const Users& users, Database& db) = 0;
  virtual void saveUserSimpleDatabase(const std::shared_ptr<QZUser>& user, Database& db) = 0;
  virtual std::shared_ptr<QZUser> queryUserWithIdDatabase(const Text& userId, Database& db) = 0;
  virtual std::shared_ptr<QZUser> queryUserWithNameDatabase(const Text& name, Database& db) = 0;
  // Has the same signature as the lookup by name, so the wrong one of the two still compiles.
  virtual std::shared_ptr<QZUser> queryUserWithScreenNameDatabase(const Text& screenName, Database& db) = 0;
  virtual Users queryUsersSimpleWithLimitDatabase(unsigned limit, Database& db) = 0;
  virtual bool removeUserWithIdDatabase(const Text& userId, Database& db) = 0;
  virtual bool removeAllUsersInDatabase(Database& db) = 0;
  // Replaces the list of `type` only.
  virtual void saveFrequentContactsWithTypeIntoDatabase(const Users& users, int type, Database& db) = 0;
  virtual Users queryFrequentcontactsWithTypeFrom(int type, Database& db) = 0;
};
