/*
 * Declares the topic store on top of the shared helpers of QZBaseDAOImpl. The save and remove
 * calls return nothing, so callers cannot learn from them whether a write succeeded.
 */
#pragma once
#include "dazarur_common/Classes/Database/DAO/Impl/QZBaseDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZTopicDAO.h"

class QZTopicDAOImpl : public QZBaseDAOImpl, public QZTopicDAO {
 public:
  using Database = platform::db::Database;
  void saveTopicDatabase(const std::shared_ptr<QZTopic>& topic, Database& db) override;
  void saveTopicsDatabase(const Topics& topics, Database& db) override;
  void removeTopicDatabase(const std::shared_ptr<QZTopic>& topic, Database& db) override;
  bool isTopicExistsDatabase(const std::shared_ptr<QZTopic>& topic, Database& db) override;
  Topics queryTopic_database(Database& db) override;
};
