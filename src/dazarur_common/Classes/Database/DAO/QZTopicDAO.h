/*
 * Topics are saved singly or as a list; removal and the existence test take the topic object
 * rather than an id.
 */
#pragma once
// The topics the topics screen lists.
#include "platform/db/Database.h"

#include <memory>
#include <vector>

class QZTopic;

class QZTopicDAO {
 public:
  using Database = platform::db::Database;
  using Topics = std::vector<std::shared_ptr<QZTopic>>;
  virtual ~QZTopicDAO() = default;

  virtual void saveTopicDatabase(const std::shared_ptr<QZTopic>& topic, Database& db) = 0;
  virtual void saveTopicsDatabase(const Topics& topics, Database& db) = 0;
  // Returns nothing, so a caller that must know the outcome can ask isTopicExistsDatabase
  // afterwards.
  virtual void removeTopicDatabase(const std::shared_ptr<QZTopic>& topic, Database& db) = 0;
  virtual bool isTopicExistsDatabase(const std::shared_ptr<QZTopic>& topic, Database& db) = 0;
  // In the table's own order.
  virtual Topics queryTopic_database(Database& db) = 0;
};
