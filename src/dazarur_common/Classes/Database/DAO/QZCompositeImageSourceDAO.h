/*
 * One composite object stands for all the pictures of an owner, and it is saved, found and removed
 * by that owner's id. The interface is abstract and is handed the Database on each call.
 */
#pragma once
// The pictures of a status, extend status or direct message, by owner id.
#include "platform/db/Database.h"

#include <memory>
#include <optional>
#include <string>

class QZCompositeImageSource;

class QZCompositeImageSourceDAO {
 public:
  using Database = platform::db::Database;
  using Text = std::optional<std::string>;
  virtual ~QZCompositeImageSourceDAO() = default;

  virtual void saveCompositeImageSourceEntityIdDatabase(const std::shared_ptr<QZCompositeImageSource>& source,
                                                        const Text& entityId, Database& db) = 0;
  // Yields a single shared pointer, so a caller has to test it for null before use.
  virtual std::shared_ptr<QZCompositeImageSource> queryCompositeImageSourceWithEntityIdDatabase(const Text& entityId,
                                                                                                Database& db) = 0;
  virtual bool removeCompositeImageSourceWithEntityIdDatabase(const Text& entityId, Database& db) = 0;
  virtual bool removeCompositeImageSourceInDatabase(Database& db) = 0;
};
