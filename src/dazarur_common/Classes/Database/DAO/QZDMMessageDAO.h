/*
 * An abstract contract over two sets of messages: the methods with Unsend in their names deal with
 * the failed ones, the others with the trimmed threads. Ids are optional strings, so an absent id
 * is a different argument from an empty one. The Database is handed in on each call, which lets a
 * caller run several of them against one database object.
 */
#pragma once
// Direct messages: the 20 newest of each thread, and the messages whose
// sending failed ("unsend_messages"), which are never trimmed.
#include "platform/db/Database.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZDMMessage;

class QZDMMessageDAO {
 public:
  using Database = platform::db::Database;
  using Text = std::optional<std::string>;
  using Messages = std::vector<std::shared_ptr<QZDMMessage>>;
  virtual ~QZDMMessageDAO() = default;

  // Returns nothing, so rollback is the channel back to the caller; it is a pointer because the
  // implementation has to be able to write to it.
  virtual void saveDMMessagesThreadIdDatabaseRollback(const Messages& messages, const Text& threadId, Database& db,
                                                      bool* rollback) = 0;
  // The optional separates no result from a list that came back empty, so test it before reading
  // the list.
  virtual std::optional<Messages> queryDMMessagesWithThreadIdLimitDatabase(const Text& threadId, unsigned limit,
                                                                           Database& db) = 0;
  virtual Text queryLatestDMMessageIdWithThreadIdDatabase(const Text& threadId, Database& db) = 0;
  virtual bool isExistsDMMessageWithIdDatabase(const Text& messageId, Database& db) = 0;
  virtual bool removeDMMessageWithIdDatabase(const Text& messageId, Database& db) = 0;
  virtual bool removeAllDMMessagesInDatabase(Database& db) = 0;
  virtual void saveUnsendDMMessagesDatabaseRollback(const Messages& messages, Database& db, bool* rollback) = 0;
  virtual void saveUnsendDMMessageDatabaseRollback(const std::shared_ptr<QZDMMessage>& message, Database& db,
                                                   bool* rollback) = 0;
  // Takes the old id first and the new one second; both have the same type, so swapped arguments
  // would still compile.
  virtual void updateUnsendDMMessagesWithThreadIdToNewThreadDatabase(const Text& threadId, const Text& newThreadId,
                                                                     Database& db) = 0;
  virtual std::optional<Messages> queryUnsendDMMessagesWithThreadIdDatabase(const Text& threadId, Database& db) = 0;
  virtual std::vector<std::string> queryAllThreadIdInUnsendDMMessageTableOfDatabase(Database& db) = 0;
  virtual bool removeUnsendDMMessageWithIdDatabase(const Text& messageId, Database& db) = 0;
  virtual bool removeUnsendDMMessageWithFilePathDatabase(const Text& filePath, Database& db) = 0;
  virtual bool removeUnsendDMMessageWithThreadIdDatabase(const Text& threadId, Database& db) = 0;
  virtual bool hasUnsendMessageInDatabase(Database& db) = 0;
};
