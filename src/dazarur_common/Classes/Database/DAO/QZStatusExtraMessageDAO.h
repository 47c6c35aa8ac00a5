/*
 * Stores one message, finds it again by its id, and removes one or all of them. There is no list
 * form, so several messages take several calls.
 */
#pragma once
// Application messages attached to statuses.
#include "platform/db/Database.h"

#include <memory>
#include <optional>
#include <string>

class QZStatusExtraMessage;

class QZStatusExtraMessageDAO {
 public:
  using Database = platform::db::Database;
  using Text = std::optional<std::string>;
  virtual ~QZStatusExtraMessageDAO() = default;

  virtual void saveStatusExtraMessageDatabase(const std::shared_ptr<QZStatusExtraMessage>& message, Database& db) = 0;
  // The result is a shared pointer, so test it for null before use.
  virtual std::shared_ptr<QZStatusExtraMessage> queryStatusExtraMessageWithIdDatabase(const Text& extraId,
                                                                                      Database& db) = 0;
  virtual bool removeStatusExtraMessageWithIdDatabase(const Text& extraId, Database& db) = 0;
  virtual bool removeAllStatusExtraMessagesInDatabase(Database& db) = 0;
};
