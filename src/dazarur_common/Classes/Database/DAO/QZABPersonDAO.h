/*
 * Defines the abstract interface for storing address-book persons in lists told apart by a numeric
 * type. Callers pass the Database to each call.
 */
#pragma once
// The colleague address-book lists: the same person once per list type.
#include "platform/db/Database.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The forward declaration is enough because this header handles persons only through shared
// pointers.
class QZABPerson;

class QZABPersonDAO {
 public:
  using Database = platform::db::Database;
  using Text = std::optional<std::string>;
  using Persons = std::vector<std::shared_ptr<QZABPerson>>;
  // Virtual so that an implementation can be deleted through a pointer to this interface.
  virtual ~QZABPersonDAO() = default;

  virtual void saveABPersonsTypeClearDatabaseRollback(const Persons& persons, unsigned type, bool clear, Database& db,
                                                      bool* rollback) = 0;
  virtual bool updateABPersonFavoritedStateDatabase(const std::shared_ptr<QZABPerson>& person, Database& db) = 0;
  // Newest first.
  virtual Persons queryABPersonsByTypeLimitDatabase(unsigned type, unsigned limit, Database& db) = 0;
  // Takes no list type and returns several persons, because one user can be in more than one list.
  virtual Persons queryABPersonsByUserIdDatabase(const Text& userId, Database& db) = 0;
  virtual bool removeAllABPersonsWithTypeDatabase(unsigned type, Database& db) = 0;
  virtual bool removeABPersonTypeDatabase(const std::shared_ptr<QZABPerson>& person, unsigned type, Database& db) = 0;
};
