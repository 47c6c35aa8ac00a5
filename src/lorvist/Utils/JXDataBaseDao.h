#pragma once
// The IM store: one SQLite file per account (Documents/"lorvist"/<openId>/
// "jx.db") with one set of tables per company. Every operation runs its
// statements on the account's database queue while the caller waits; the
// operations that take a `Database*` are steps inside a block that already
// runs on that queue. Before an account is chosen every operation returns
// its empty value.
#include "platform/db/DatabaseQueue.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class GroupDataModel;
class PersonSimpleDataModel;
class RecordDataModel;

class JXDataBaseDao {
 public:
  using Records = std::vector<std::shared_ptr<RecordDataModel>>;
  static constexpr int kSearchPageSize = 50;
  static constexpr int kPicturesAroundLimit = 500;

  static std::shared_ptr<JXDataBaseDao> sharedDatabaseDaoInstance();

  // Chooses the account's file and the company's tables. An id that is
  // empty or not a single file name ("/", ".", "..") is refused.
  void setOpenIdEId(const std::string& openId, const std::string& eId);
  // The full name of a table of the current company; nothing without one.
  std::optional<std::string> tableNameWithTableType(int type) const;
  bool createTablesAndIndexs();
  // Deletes every row of the current company's tables.
  bool deleteAllData();
  bool existFieldInTableFieldNameDb(const std::string& table, const std::string& field, platform::db::Database& db);
  static std::shared_ptr<PersonSimpleDataModel> loadPersonWithResultSet(const platform::db::ResultSet& rs);
  std::shared_ptr<PersonSimpleDataModel> queryPersonWithPersonId(const std::string& personId);

  // Messages. A conversation's last message moves only to a newer one.
  bool insertRecordToUserIdNeedUpdateGroupPublicId(const std::shared_ptr<RecordDataModel>& record,
                                                   const std::optional<std::string>& toUserId, bool needUpdateGroup,
                                                   const std::optional<std::string>& publicId);
  bool insertRecordToUserIdNeedUpdateGroupPublicIdDb(const std::shared_ptr<RecordDataModel>& record,
                                                     const std::optional<std::string>& toUserId, bool needUpdateGroup,
                                                     const std::optional<std::string>& publicId,
                                                     platform::db::Database* db);
  // One transaction, all or nothing; true when every record went in. The
  // conversation takes the newest record of the list as its last message.
  bool insertRecordsPublicId(const Records& records, const std::optional<std::string>& publicId);
  // `page` is a number of rows to skip; `count` below 1 means 100.
  Records queryRecordWithGroupIdToUserIdPublicIdPageCount(const std::string& groupId,
                                                          const std::optional<std::string>& toUserId,
                                                          const std::optional<std::string>& publicId, int page, int count);
  Records queryRecordWithGroupIdToUserIdPublicIdPageCountTodoStatus(const std::string& groupId,
                                                                    const std::optional<std::string>& toUserId,
                                                                    const std::optional<std::string>& publicId, int page,
                                                                    int count, const std::optional<std::string>& todoStatus);
  Records queryRecordsWithGroupIdToUserIdPublicIdFromMsgId(const std::string& groupId,
                                                           const std::optional<std::string>& toUserId,
                                                           const std::optional<std::string>& publicId,
                                                           const std::string& msgId);
  Records queryRecordsWithGroupIdToUserIdPublicIdFromMsgIdToduStatus(const std::string& groupId,
                                                                     const std::optional<std::string>& toUserId,
                                                                     const std::optional<std::string>& publicId,
                                                                     const std::string& msgId,
                                                                     const std::optional<std::string>& todoStatus);
  Records queryNotifyRecordsWithGroupId(const std::optional<std::string>& groupId);
  bool deleteRecordWithMsgId(const std::string& msgId);
  bool deleteRecordsWithGroupId(const std::string& groupId);
  bool updateAllRecordsToReadWithGroup(const std::shared_ptr<GroupDataModel>& group);
  bool updateNotifyRecordsToReadWithGroup(const std::shared_ptr<GroupDataModel>& group);
  bool updateNotifyRecordStatusWithMsgIdGroupId(const std::string& msgId, const std::string& groupId);
  bool updateNotifyTypeNotifyDescWithGroupId(int notifyType, const std::optional<std::string>& notifyDesc,
                                             const std::string& groupId);
  void updateNotifyToEmptyWithGroupId(const std::string& groupId);
  bool updateGroupListWithUnreadCountWithGroupIdWithPublicIdDb(int count, const std::string& groupId,
                                                               const std::optional<std::string>& publicId,
                                                               platform::db::Database& db);
  bool updateGroupNotifyWithUnreadCountWithGroupIdWithPublicIdDb(int count, const std::string& groupId,
                                                                 const std::optional<std::string>& publicId,
                                                                 platform::db::Database& db);

  // Media and text search, newest pages first, each page oldest first.
  Records queryAllDocumentsWithGroupIdToUserIdPageIndexIsAtEnd(const std::string& groupId,
                                                               const std::optional<std::string>& toUserId, int pageIndex,
                                                               bool& isAtEnd);
  Records queryAllPicturesWithGroupIdToUserIdPageIndexIsAtEnd(const std::string& groupId,
                                                              const std::optional<std::string>& toUserId, int pageIndex,
                                                              bool& isAtEnd);
  // The text is matched literally (quotes, "%" and "_" included).
  Records queryAllContentWithGroupIdToUserIdContentPageIndexIsAtEnd(const std::string& groupId,
                                                                    const std::optional<std::string>& toUserId,
                                                                    const std::string& content, int pageIndex,
                                                                    bool& isAtEnd);
  // The pictures around one, oldest first; `index` gets the tapped one's
  // position as decimal text.
  Records queryAllPicturesWithGroupIdToUserIdMsgIdSendTimeIndex(const std::string& groupId,
                                                               const std::optional<std::string>& toUserId,
                                                               const std::string& msgId, const std::string& sendTime,
                                                               std::string* index);

  std::optional<std::string> openId() const;
  void setOpenId(std::optional<std::string> openId);
  std::optional<std::string> eId() const;
  void setEId(std::optional<std::string> eId);
  std::optional<std::string> databasePath() const;
  void setDatabasePath(std::optional<std::string> path);
  std::shared_ptr<platform::db::DatabaseQueue> databaseQueue() const;
  void setDatabaseQueue(std::shared_ptr<platform::db::DatabaseQueue> queue);

 private:
  // What an operation reads once when it starts.
  struct Context {
    std::shared_ptr<platform::db::DatabaseQueue> queue;
    std::string eId;
    // The quoted full names of the company's tables; empty without a company.
    std::vector<std::string> tables;
    std::string insertMessageSql;
    const std::string& table(int type) const { return tables[static_cast<size_t>(type)]; }
  };
  Context context() const;
  static Context makeContext(std::shared_ptr<platform::db::DatabaseQueue> queue, std::string eId);
  bool createTablesAndIndexsIn(const Context& ctx);
  static bool insertInDb(const RecordDataModel& record, const std::optional<std::string>& toUserId, bool needUpdateGroup,
                         const std::optional<std::string>& publicId, const Context& ctx, platform::db::Database& db);
  static bool updateConversationInDb(const RecordDataModel& record, const std::optional<std::string>& publicId,
                                     const Context& ctx, platform::db::Database& db);
  static bool setUnreadInDb(const char* column, int count, const std::string& groupId,
                            const std::optional<std::string>& publicId, const Context& ctx, platform::db::Database& db);
  Records historyPage(const std::string& groupId, const std::optional<std::string>& toUserId, int page, int count,
                      const std::optional<std::string>* todoStatus);
  Records fromMessage(const std::string& groupId, const std::optional<std::string>& toUserId, const std::string& msgId);
  Records pagedListing(const std::string& groupId, const std::optional<std::string>& toUserId, const std::string& columns,
                       const std::string& condition, const platform::db::Arguments& conditionArgs, int pageIndex,
                       bool& isAtEnd);
  bool markAllReadInTransaction(const std::shared_ptr<GroupDataModel>& group, const char* counterColumn);

  mutable std::mutex mutex_;
  std::optional<std::string> openId_;
  std::optional<std::string> eId_;
  std::optional<std::string> databasePath_;
  std::shared_ptr<platform::db::DatabaseQueue> databaseQueue_;
};
