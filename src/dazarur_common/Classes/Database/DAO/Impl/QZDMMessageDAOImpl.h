/*
 * Declares the SQLite store for direct messages, both those of a thread and those waiting to be
 * sent. Every call takes the database as an argument, and the class adds no fields of its own.
 */
#pragma once
#include "dazarur_common/Classes/Database/DAO/Impl/QZBaseDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZDMMessageDAO.h"

class QZDMMessageDAOImpl : public QZBaseDAOImpl, public QZDMMessageDAO {
 public:
  using Database = platform::db::Database;
  using Text = QZBaseDAOImpl::Text;
  void saveDMMessagesThreadIdDatabaseRollback(const Messages& messages, const Text& threadId, Database& db,
                                              bool* rollback) override;
  /* An absent result means the thread id was missing; an empty list means no rows were read. The
     query for unsent messages below draws the same line. */
  std::optional<Messages> queryDMMessagesWithThreadIdLimitDatabase(const Text& threadId, unsigned limit,
                                                                   Database& db) override;
  Text queryLatestDMMessageIdWithThreadIdDatabase(const Text& threadId, Database& db) override;
  bool isExistsDMMessageWithIdDatabase(const Text& messageId, Database& db) override;
  bool removeDMMessageWithIdDatabase(const Text& messageId, Database& db) override;
  bool removeAllDMMessagesInDatabase(Database& db) override;
  /* The flag is written only on failure, so set it to false before the call. The single-message
     form below forwards here and ignores a null message. */
  void saveUnsendDMMessagesDatabaseRollback(const Messages& messages, Database& db, bool* rollback) override;
  void saveUnsendDMMessageDatabaseRollback(const std::shared_ptr<QZDMMessage>& message, Database& db,
                                           bool* rollback) override;
  void updateUnsendDMMessagesWithThreadIdToNewThreadDatabase(const Text& threadId, const Text& newThreadId,
                                                             Database& db) override;
  std::optional<Messages> queryUnsendDMMessagesWithThreadIdDatabase(const Text& threadId, Database& db) override;
  std::vector<std::string> queryAllThreadIdInUnsendDMMessageTableOfDatabase(Database& db) override;
  bool removeUnsendDMMessageWithIdDatabase(const Text& messageId, Database& db) override;
  bool removeUnsendDMMessageWithFilePathDatabase(const Text& filePath, Database& db) override;
  bool removeUnsendDMMessageWithThreadIdDatabase(const Text& threadId, Database& db) override;
  bool hasUnsendMessageInDatabase(Database& db) override;

  /* Not part of the overridden interface; the thread save calls it after each batch with its own
     limit. */
  bool cleanExpiredDMMessagesLimitDatabase(const Text& threadId, unsigned limit, Database& db);

 private:
  /* This and the loader below dereference the message without a check, so callers must skip null
     messages first. */
  void _saveDMMessageExtraSourceDatabase(const std::shared_ptr<QZDMMessage>& message, Database& db);
  void _queryDMMessageExtraSourceDatabase(const std::shared_ptr<QZDMMessage>& message, Database& db);
};
