/*
 * Declares the store for address book people, where a type number names the list that a row
 * belongs to. Its operations work on the connection passed in and keep no state between calls.
 */
#pragma once
#include "dazarur_common/Classes/Database/DAO/Impl/QZBaseDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZABPersonDAO.h"

class QZABPersonDAOImpl : public QZBaseDAOImpl, public QZABPersonDAO {
 public:
  using Database = platform::db::Database;
  using Text = QZBaseDAOImpl::Text;
  using TextList = std::optional<std::vector<std::string>>;
  // Keeps the order of the list for later queries, and reports a failed row through rollback,
  // leaving the undoing to the caller.
  void saveABPersonsTypeClearDatabaseRollback(const Persons& persons, unsigned type, bool clear, Database& db,
                                              bool* rollback) override;
  bool updateABPersonFavoritedStateDatabase(const std::shared_ptr<QZABPerson>& person, Database& db) override;
  // Newest sorting_time first, at most limit rows; a failed query gives an empty list.
  Persons queryABPersonsByTypeLimitDatabase(unsigned type, unsigned limit, Database& db) override;
  Persons queryABPersonsByUserIdDatabase(const Text& userId, Database& db) override;
  bool removeAllABPersonsWithTypeDatabase(unsigned type, Database& db) override;
  bool removeABPersonTypeDatabase(const std::shared_ptr<QZABPerson>& person, unsigned type, Database& db) override;
  // Keeps the 20 newest rows of a list.
  bool cleanExpiredABPersonsByTypeDatabase(unsigned type, Database& db);

  // Nothing or no elements store NULL; "<,>" joins the rest.
  static Text personCompositeValueToString(const TextList& values);
  // Missing or empty text gives nothing rather than a list with one empty element.
  static TextList personCompositeValueFromString(const Text& text);
};
