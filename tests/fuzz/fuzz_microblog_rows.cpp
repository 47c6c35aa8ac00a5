// Rows of an older microblog database: the input fills one row of every
// table (each value's kind and bytes taken from the input), then every
// data-access object reads them back.
#include "FuzzSupport.h"
#include "dazarur_common/Classes/Database/DAO/QZABPersonDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZApplicationDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZDMMessageDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZDMThreadDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZDownloadDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZDraftDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZGroupDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZInboxDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZStatusDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZTodoDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZTopicDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZVoteDAO.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "platform/db/DatabaseQueue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A forward-only reader over the fuzz bytes. It points at them without copying, so data must
// outlive it. Since at never passes size, a short input gives zeros and shorter strings instead of
// a read past the end.
struct Input {
  const uint8_t* data;
  size_t size, at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  // Takes up to n bytes, fewer if the input ends first. They are copied raw, so the string may
  // hold NULs or broken UTF-8.
  std::string bytes(size_t n) {
    std::string s;
    while (n-- && at < size) s += static_cast<char>(data[at++]);
    return s;
  }
  // One byte picks the kind and the next ones the content: 01 05 gives the integer 5 - 128 = -123,
  // and 03 02 41 42 gives the text "AB". Once the input has run out, byte() returns 0, so every
  // further value is null.
  platform::db::SqlValue value() {
    switch (byte() % 5) {
      case 0: return nullptr;
      case 1: return static_cast<long long>(byte()) - 128;
      case 2: return static_cast<double>(byte()) / 7.0;
      case 3: return bytes(byte() % 24);
      default: return platform::Data::fromString(bytes(byte() % 24));
    }
  }
};

// The key columns stay fixed so the reads find the row.
const char* const kRows[][2] = {
    {"statuses_v2", "id, type"}, {"forwarded_statuses", "id"}, {"mention_me_statuses", "id"},
    {"comment_me_statuses", "id"}, {"group_statuses_v2", "id, group_id"}, {"users", "user_id"},
    {"ab_persons", "pid, user_id, type"}, {"downloads", "id, name, entity_id, url, downdload_state"},
    {"groups", "id"}, {"drafts", "id"}, {"dm_threads", "thread_id, is_Top"},
    {"dm_thread_messages", "message_id, thread_id"}, {"unsend_messages", "message_id, thread_id"},
    {"votes", "vote_id"}, {"inbox", "lId, type"}, {"todo", "fromId, todoId"}, {"Topic", "topicid"},
    {"application", "appId"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::string("fuzz"));
  auto& manager = QZDBManager::sharedDBManager();
  (void)manager.tryConnectToCommunity(std::string("rows"));
  auto queue = manager.databaseQueue();
  if (!queue) return 0;
  // One reader serves all tables in turn, so the bytes one table uses shift what the later ones
  // get. Reordering kRows therefore changes what a saved input means.
  Input in{data, size};
  auto& d = QZDudizDAOManager::globalDudizDAOManager();
  (void)queue->inDatabase([&](platform::db::Database& db) {
    // Each table is emptied before its single row goes in, so a row from an earlier input does not
    // mix with this one.
    for (const auto& row : kRows) {
      (void)db.executeUpdate(std::string("DELETE FROM ") + row[0]);
      std::vector<std::string> columns;
      // The columns come from the schema at run time, so a column added to a table gets an input
      // value without a change here.
      auto rs = db.executeQuery(std::string("PRAGMA table_info(") + row[0] + ")");
      while (rs && rs->next()) columns.push_back(rs->stringForColumn("name"));
      const std::string keys = row[1];
      std::string names, marks;
      platform::db::Arguments args;
      for (const auto& c : columns) {
        // names, marks and args must grow together, one entry per column, because the nth "?"
        // binds the nth argument.
        if (!names.empty()) names += ", ", marks += ", ";
        names += "\"" + c + "\"";
        marks += "?";
        // Separators on both sides make this match whole names only: with keys "id, group_id", the
        // column "id" is found as ", id,", while a column "group" is not found inside "group_id".
        // The lists in kRows must therefore be separated by exactly a comma and one space.
        bool isKey = (", " + keys + ",").find(", " + c + ",") != std::string::npos;
        // Key columns take no input bytes. Their constants have to agree with the arguments of the
        // queries below ("k", "G", "T" and 0), or the reads would miss the row. The inbox test
        // comes before the general "type" test, which would otherwise store 0 there.
        if (!isKey) args.emplace_back(in.value());
        else if (c == "type" && std::string(row[0]) == "inbox") args.emplace_back("Comment");
        else if (c == "type" || c == "is_Top" || c == "downdload_state" || (c == "id" && std::string(row[0]) == "drafts"))
          args.emplace_back(0);
        else if (c == "group_id") args.emplace_back("G");
        else if (c == "thread_id") args.emplace_back("T");
        else args.emplace_back("k");
      }
      (void)db.executeUpdate(std::string("INSERT INTO ") + row[0] + "(" + names + ") VALUES(" + marks + ")", args);
    }
    (void)d.statusDAO()->queryStatusesWithTLTypeLimitDatabase(0, 20, db);
    (void)d.statusDAO()->queryForwardedStatusWithIdDatabase(std::string("k"), db);
    (void)d.statusDAO()->queryMentionMeStatusesWithLimitDatabase(20, db);
    (void)d.statusDAO()->queryCommentMeStatusesWithLimitDatabase(20, db);
    (void)d.statusDAO()->queryGroupStatusesWithGroupIdLimitDatabase(std::string("G"), 20, db);
    (void)d.userDAO()->queryUserWithIdDatabase(std::string("k"), db);
    (void)d.ABPersonDAO()->queryABPersonsByTypeLimitDatabase(0, 20, db);
    (void)d.downloadDAO()->queryAllFinishedDownloadsDatabase(0, db);
    (void)d.groupDAO()->queryGroupsWithLimitDatabase(20, db);
    (void)d.draftDAO()->queryAllDraftsWithDraftIdDatabase(0, db);
    (void)d.dmThreadDAO()->queryDMThreadsWithLimitDatabase(-1, db);
    (void)d.dmMessageDAO()->queryDMMessagesWithThreadIdLimitDatabase(std::string("T"), 20, db);
    (void)d.dmMessageDAO()->queryUnsendDMMessagesWithThreadIdDatabase(std::string("T"), db);
    (void)d.voteDAO()->queryVoteWithIdDatabase(std::string("k"), db);
    (void)d.inboxDAO()->queryInbox_database(db);
    (void)d.todoDAO()->queryTodo_database(db);
    (void)d.topicDAO()->queryTopic_database(db);
    (void)d.applicationDAO()->queryAllApplicationsFromDB(db);
  });
  return 0;
}
