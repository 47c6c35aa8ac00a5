/*
 * Keeps topics as pairs of id and name in the topic table. Single saves go through the list
 * version, so there is one place that binds and writes; lookups and deletes go by topic id alone
 * and ignore the name.
 */
#include "dazarur_common/Classes/Database/DAO/Impl/QZTopicDAOImpl.h"

#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Model/V2/QZTopic.h"

using namespace SQLiteStatement_Extensions;

void QZTopicDAOImpl::saveTopicDatabase(const std::shared_ptr<QZTopic>& topic, Database& db) {
  if (topic) saveTopicsDatabase({topic}, db);
}

void QZTopicDAOImpl::saveTopicsDatabase(const Topics& topics, Database& db) {
  if (topics.empty()) return;
  auto s = prepare(db, "REPLACE INTO topic(topicid,topicname) VALUES(?,?)");
  for (const auto& t : topics) {
    if (!t) continue;
    bindStringAtIndex(s, t->topicId, 1);
    bindStringAtIndex(s, t->name, 2);
    // A topic that cannot be written is logged and the loop goes on with the next one.
    if (!step(s)) QZ_DB_LOG("Can not save topic with id = " + t->topicId.value_or("(null)"));
    resetStatement(s);
  }
  finalizeStatement(s);
}

void QZTopicDAOImpl::removeTopicDatabase(const std::shared_ptr<QZTopic>& topic, Database& db) {
  if (!topic) return;
  (void)db.executeUpdate("DELETE FROM topic WHERE topicid=?;", {topic->topicId});
}

bool QZTopicDAOImpl::isTopicExistsDatabase(const std::shared_ptr<QZTopic>& topic, Database& db) {
  if (!topic) return false;
  auto rs = db.executeQuery("SELECT * FROM topic WHERE topicid=?;", {topic->topicId});
  // The row content is not used; reaching a first row is enough to prove the topic exists.
  bool found = rs && rs->next();
  if (rs) rs->close();
  return found;
}

QZTopicDAO::Topics QZTopicDAOImpl::queryTopic_database(Database& db) {
  Topics out;
  // SQLite compares table and column names without regard to case, so this reads the same table
  // the saves write to.
  auto rs = db.executeQuery("SELECT topicid ,topicName FROM Topic");
  while (rs && rs->next()) {
    auto t = QZTopic::init();
    t->topicId = textAt(*rs, 0);
    t->name = textAt(*rs, 1);
    out.push_back(t);
  }
  return out;
}
