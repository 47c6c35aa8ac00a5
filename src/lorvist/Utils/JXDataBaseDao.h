#pragma once
// The IM store: one SQLite file per account (Documents/"lorvist"/<openId>/
// "jx.db") with one set of tables per company. Every operation runs its
// statements on the account's database queue while the caller waits; the
// operations that take a `Database*` are steps inside a block that already
// runs on that queue. Before an account is chosen every operation returns
// its empty value.
#include "platform/db/DatabaseQueue.h"

#include "platform/core/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class AnnountDataModel;
class BaseAppDataModel;
class FoldPublicDataModel;
class GroupDataModel;
class GroupListDataModel;
class PersonDataModel;
class PersonSimpleDataModel;
class QZAppDataModel;
class RecordDataModel;
class T9SearchPerson;
class T9SearchResult;

class JXDataBaseDao {
 public:
  using Records = std::vector<std::shared_ptr<RecordDataModel>>;
  using Groups = std::vector<std::shared_ptr<GroupDataModel>>;
  using Persons = std::vector<std::shared_ptr<PersonSimpleDataModel>>;
  using PersonIds = std::vector<std::string>;
  // The service account that the directory and recent contacts treat apart.
  static constexpr const char* kServicePersonId = "JX-10000";
  static constexpr int kSearchPageSize = 50;
  static constexpr int kPicturesAroundLimit = 500;

  // The process-wide store; the tests' singleton reset drops it.
  static std::shared_ptr<JXDataBaseDao> sharedDatabaseDaoInstance();

  // Chooses the account's file and the company's tables. An id that is
  // empty or not a single file name ("/", ".", "..") is refused.
  void setOpenIdEId(const std::string& openId, const std::string& eId);
  // An account was chosen and its file is not open for writing with the
  // company's tables (read-only, no room to make them, not openable): the
  // store keeps what connection it got for reading.
  bool storeFailedToOpen() const;
  // Opens the chosen account's file again when it did not open; true when
  // the store is now open.
  [[nodiscard]] bool reopenIfNotOpened();
  // The full name of a table of the current company; nothing without one.
  std::optional<std::string> tableNameWithTableType(int type) const;
  bool createTablesAndIndexs();
  // Deletes every row of the current company's tables.
  bool deleteAllData();
  bool existFieldInTableFieldNameDb(const std::string& table, const std::string& field, platform::db::Database& db);
  static std::shared_ptr<PersonSimpleDataModel> loadPersonWithResultSet(const platform::db::ResultSet& rs);

  // Conversations. List writes are one transaction each, all or nothing:
  // true only when every row went in.
  [[nodiscard]] bool insertUpdatePrivateGroupList(const std::shared_ptr<GroupListDataModel>& list);
  [[nodiscard]] bool insertUpdatePublicGroupListWithPublicId(const std::shared_ptr<GroupListDataModel>& list,
                                                             const std::optional<std::string>& publicId);
  // `unreadTotal` gets the sum of the conversations' unread counts as decimal text.
  Groups queryPrivateGroupList(std::string* unreadTotal = nullptr);
  // Hidden favourites included.
  Groups queryFavoriteGroupList(std::string* unreadTotal = nullptr);
  Groups queryPrivateTypeManyGroupList();
  // The one-to-one conversation with the person, or for a public account
  // the first conversation that lists it.
  std::shared_ptr<GroupDataModel> queryPrivateGroupWithPerson(const std::shared_ptr<PersonSimpleDataModel>& person);
  std::shared_ptr<GroupDataModel> queryFullPublicGroupWithPersonId(const std::string& personId);
  std::shared_ptr<GroupDataModel> queryPrivateGroupWithGroupId(const std::string& groupId);
  std::shared_ptr<GroupDataModel> queryPrivateGroupWithGroupName(const std::string& groupName);
  std::shared_ptr<GroupDataModel> queryPrivateGroupWithGroupNameOrIdById(const std::string& text, bool byId);
  std::shared_ptr<GroupDataModel> queryPublicGroupWithPublicPersonId(const std::string& personId);
  Groups queryPublicGroupListWithPublicId(const std::optional<std::string>& publicId);
  std::optional<std::string> queryLastContentExcludeEventMessageWithGroupId(const std::string& groupId);
  std::optional<std::string> queryDraftWithGroupId(const std::string& groupId);
  [[nodiscard]] bool updatePrivateGroupListWithStatusWithGroupId(int status, const std::string& groupId);
  [[nodiscard]] bool updatePrivateGroupListWithUpdateTimeWithGroupId(const std::string& updateTime,
                                                                     const std::string& groupId);
  [[nodiscard]] bool updatePublicGroupListWithUpdateTimeWithGroupIdWithPublicId(const std::string& updateTime,
                                                                                const std::string& groupId,
                                                                                const std::optional<std::string>& publicId);
  // Hides the conversation; the next server list that holds it shows it again.
  [[nodiscard]] bool setPrivateGroupListToDeleteWithGroupId(const std::string& groupId);
  [[nodiscard]] bool setPublicGroupListToDeleteWithGroupIdWithPublicId(const std::string& groupId,
                                                                       const std::optional<std::string>& publicId);
  [[nodiscard]] bool updateDraftWithGroupId(const std::optional<std::string>& draft, const std::string& groupId);
  [[nodiscard]] bool removeDraftWithGroupId(const std::string& groupId);
  [[nodiscard]] bool updateAnnount(const std::vector<std::shared_ptr<AnnountDataModel>>& announts);
  [[nodiscard]] bool insertAnnount(const std::shared_ptr<AnnountDataModel>& annount);
  [[nodiscard]] bool delectAnnount(const std::optional<std::string>& annountId);

  // Conversation list pages: pinned first, then newest.
  Groups queryPrivateGroupListWithLimitOffsetFold(long long limit, long long offset, bool fold);
  Groups queryPrivateGroupListWithLimitOffset(long long limit, long long offset);
  Groups queryFoldPublicGroupListWithLimitOffset(long long limit, long long offset);
  // The row standing for the folded public-account conversations.
  std::shared_ptr<FoldPublicDataModel> queryFoldPublicModel();
  // What the conversation list shows, read in one turn of the queue: the
  // first `limit` rows of the page above with their participants, the
  // folded row (nothing without one), whether a conversation of the type
  // without to-dos lists `todoPersonId`, and the unread sum of the shown
  // conversations.
  // Where a read of the list stopped: its last row's place in the list's
  // order (pinned first, then newest, then as they were stored).
  struct TimelineCursor {
    bool pinned = false;
    std::optional<std::string> lastMsgSendTime;  // nothing: stored without one
    long long rowid = 0;
    bool operator==(const TimelineCursor&) const = default;
  };
  struct TimelinePage {
    Groups groups;
    std::shared_ptr<FoldPublicDataModel> fold;
    bool hasTodo = false;
    unsigned unread = 0;
    // The last row's place, for the page after it; nothing without rows.
    std::optional<TimelineCursor> last;
  };
  // Without `sums` the unread sums are left at 0.
  TimelinePage queryTimelinePageWithLimitTodoPersonId(long long limit, const std::string& todoPersonId,
                                                      bool sums = true);
  // The list's unread sum of the shown conversations and the folded row's,
  // as the store keeps them at every write of a conversation (no pass over
  // the conversations).
  struct TimelineSums {
    unsigned unread = 0, folded = 0;
  };
  TimelineSums timelineUnreadSums();
  // The `limit` rows of the list's page (as above) that follow `after`,
  // found through the list's index at any depth, with their participants.
  struct TimelineRows {
    Groups groups;
    std::optional<TimelineCursor> last;
  };
  TimelineRows queryTimelineRowsAfter(const TimelineCursor& after, long long limit);
  // Those of the conversations `groupIds` that the list shows, read as its
  // pages read them (in no order): what a sync changed, for the list to
  // move or update their rows.
  Groups queryTimelineRowsWithGroupIds(const PersonIds& groupIds);
  [[nodiscard]] bool deleteAllFoldPublicGroup();
  unsigned queryJXTimelineUnreadCount();

  // Participants and conversation updates.
  std::map<std::string, PersonIds> loadPaticipantIds(const PersonIds& groupIds);
  void queryParticipantDb(const std::shared_ptr<GroupDataModel>& group, platform::db::Database& db);
  [[nodiscard]] bool updateParticipantWithGroupIdPersonDb(const std::string& groupId, const Persons& persons,
                                                          platform::db::Database& db);
  [[nodiscard]] bool addParticpantWithPersonIdGroupId(const std::string& personId, const std::string& groupId);
  [[nodiscard]] bool deleteParticpantWithPersonIdGroupId(const std::string& personId, const std::string& groupId);
  std::optional<std::string> queryGroupIdWithPublicPersonId(const std::string& personId);
  std::optional<std::string> queryPersonIdWithGroupId(const std::string& groupId);
  [[nodiscard]] bool updateGroupListWithUpdateTimeWithGroupIdWithPublicId(const std::string& updateTime,
                                                                          const std::string& groupId,
                                                                          const std::optional<std::string>& publicId);
  // Marks the conversation read.
  [[nodiscard]] bool updateGroupListWithGroupWithPublicId(const std::shared_ptr<GroupDataModel>& group,
                                                          const std::optional<std::string>& publicId);
  [[nodiscard]] bool updateNotifyUnreadWithGroupWithPublicId(const std::shared_ptr<GroupDataModel>& group,
                                                             const std::optional<std::string>& publicId);
  unsigned queryJXTimelinenotifyUnreadCount(const std::string& groupId);
  // realDel false hides the conversation; true deletes it and its participants.
  [[nodiscard]] bool deleteGroupWithGroupIdPublicIdRealDel(const std::string& groupId,
                                                           const std::optional<std::string>& publicId, bool realDel);
  // As above; a real delete also deletes the messages, in the same transaction.
  [[nodiscard]] bool deleteGroupAndRecordsWithGroupIdPublicIdRealDel(const std::string& groupId,
                                                                     const std::optional<std::string>& publicId,
                                                                     bool realDel);

  // Persons.
  std::shared_ptr<PersonSimpleDataModel> queryPersonWithPersonId(const std::string& personId);
  std::shared_ptr<PersonSimpleDataModel> queryPersonDetailWithWebPersonId(const std::string& wbUserId);
  // Unknown ids are left out.
  std::unordered_map<std::string, std::shared_ptr<PersonSimpleDataModel>> loadPersons(const PersonIds& personIds);
  // Ids may come quoted ('abc'); one pair of quotes is stripped.
  Persons queryValidPersonWithPersonIds(const PersonIds& personIds);
  // One lookup per id, in order: a repeated id gives the person again.
  Persons queryPersonWithPersonIds(const PersonIds& personIds);
  PersonIds queryPersonIdsWithPersonIds(const PersonIds& personIds);
  Persons queryAllContactPersonsContainPublic(bool containPublic);
  Persons queryFavPersons();
  // Chinese text searches names and departments, digits the phone numbers.
  // Typed "%", "_" and quotes are matched literally.
  Persons searchPersonsWithSearchText(const std::string& text);
  Persons searchPersonsWithPhoneNumber(const std::string& text);
  Persons searchPersonsWithHanzi(const std::string& text);
  std::shared_ptr<PersonDataModel> queryPersonDetailWithPersonId(const std::string& personId);
  std::shared_ptr<PersonDataModel> queryPersonDetailWithPerson(const std::shared_ptr<PersonSimpleDataModel>& person);
  std::shared_ptr<PersonDataModel> privateQueryPersonDetailWithPersonId(const std::string& personId);
  bool personExistDb(const std::string& personId, platform::db::Database& db);
  // By the open ids the writers store with each person.
  Persons queryPersonWithOids(const PersonIds& oids);
  // A person without a name is refused. A stored person keeps its row id.
  [[nodiscard]] bool insertPersonSimpleLastContactTimeDb(const std::shared_ptr<PersonSimpleDataModel>& person,
                                                         const std::optional<std::string>& lastContactTime,
                                                         platform::db::Database& db);
  [[nodiscard]] bool insertPersonSimple(const std::shared_ptr<PersonSimpleDataModel>& person);
  // The signed-in user, written whole whatever its name.
  void insertSelfPersonSimple(const std::shared_ptr<PersonSimpleDataModel>& person);
  [[nodiscard]] bool updatePersonStatus(const std::shared_ptr<PersonSimpleDataModel>& person);
  [[nodiscard]] bool updatePublicPersonSimpleSetPhotoUrlPhotoUrl(const std::optional<std::string>& wbUserId,
                                                                 const std::optional<std::string>& photoUrl);
  [[nodiscard]] bool insertPersonContacts(const std::shared_ptr<PersonDataModel>& person);

  // Public accounts and recent contacts.
  [[nodiscard]] bool deletePublicPersonSimpleSetall();
  [[nodiscard]] bool insertPublicPersonSimple(const std::shared_ptr<PersonSimpleDataModel>& person);
  // A stored account only takes the manager flag.
  [[nodiscard]] bool insertPublicPersonSimple2Db(const std::shared_ptr<PersonSimpleDataModel>& person,
                                                 platform::db::Database& db);
  [[nodiscard]] bool updatePublicPersonSimpleSetsubscribe(const std::shared_ptr<PersonSimpleDataModel>& person);
  std::shared_ptr<PersonDataModel> queryPublicPersonSimple(const std::string& personId);
  Persons queryAllPublicPersonSimple();
  Persons queryPublicAccounts();
  // A limit below 1 means all; without `containPublic` the service account is left out.
  Persons queryRecentPersonsWithLimitNumberIsContainPublic(int limit, bool containPublic);
  [[nodiscard]] bool deleteRecentlyContact(const PersonIds& personIds);

  // The company's person file, one JSON object a line, in one transaction,
  // all or nothing. The count the file announces, and its update time in
  // `updateTime`; 0 and no update time when a person could not be stored,
  // so the next sync sends the file again.
  int initializeWithDataFilePathUpdateTime(const std::string& path, std::string* updateTime);

  // Personal applications. Types 1, 3, 4 native, 2 web, 5 known by its pid.
  [[nodiscard]] bool insertPersonalAppWithAppType(const platform::Value& app, int appType);
  [[nodiscard]] bool insertPersonalApp2WithAppType(const std::shared_ptr<BaseAppDataModel>& app, int appType);
  [[nodiscard]] bool insertPersonalAppDataModel(const std::shared_ptr<QZAppDataModel>& app);
  // Keeps the applications of type 3.
  [[nodiscard]] bool deleteAllPersonApps();
  [[nodiscard]] bool deletePersonalApp(const std::string& appClientId);
  std::vector<std::string> queryPersonalAppsID();
  std::vector<platform::Value> queryPersonalApps();
  std::vector<std::shared_ptr<QZAppDataModel>> queryPersonalAppList();

  // What the local person search reads.
  std::vector<std::shared_ptr<T9SearchPerson>> queryAllUsers();
  std::vector<std::shared_ptr<T9SearchResult>> queryUsersWithPhoneNumber(const std::string& digits);
  std::vector<std::shared_ptr<T9SearchResult>> queryUsersWithName(const std::optional<std::string>& name);
  std::shared_ptr<PersonSimpleDataModel> queryPersonWithResult(const std::shared_ptr<T9SearchResult>& result);
  // The name and main phone of every person the search may find, by row id,
  // with the person-write count they were read at: what the search engine
  // keeps to answer name and phone searches without a query per keystroke.
  struct SearchableNamePhone {
    int id = 0;
    std::optional<std::string> name, phone;
  };
  std::vector<SearchableNamePhone> querySearchableNamesAndPhones(unsigned long long* writeCount);
  // Moves on at every write of a person table of any store of the process,
  // so that a copy of what the search reads knows when it is stale.
  static unsigned long long personWriteCount();
  static void notePersonWrite();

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
  // The read state and notice kind a message is stored with. A message the
  // user sent (any direction but 0, as its bubble is drawn) is never unseen
  // nor a notice to the user, whatever a copy of it says: every text goes
  // out with notifyType "1" in its parameters, and the server's copy, which
  // takes the place of the device's row, comes back unseen.
  static int storedStatusOf(const RecordDataModel& record);
  static int storedNotifyTypeOf(const RecordDataModel& record);
  // Whether the store holds a message under this id; nothing when the
  // store cannot tell (no database, a failed read).
  [[nodiscard]] std::optional<bool> hasRecordWithMsgId(const std::string& msgId);
  // The server's copy that took the place of the row a send from this
  // device left under its client id (see insertRecord…): its id,
  // conversation and time, for the latest few while the program runs. A
  // send whose answer is lost or late then knows where its message went.
  struct CopyOfSend {
    std::string msgId, groupId, sendTime;
  };
  std::optional<CopyOfSend> copyInPlaceOfClientMsgId(const std::string& clientMsgId) const;
  bool deleteRecordWithMsgId(const std::string& msgId);
  // A message's to-do state ("undo", "done"; anything else is stored as none).
  [[nodiscard]] bool updateTodoStatusWithMsgId(const std::string& msgId, const std::string& todoStatus);
  // The row stored under `oldMsgId` replaced by `record` (under its own id),
  // the conversation's last message moved with it: one transaction, so a
  // failure leaves the old row as it was.
  [[nodiscard]] bool replaceRecordWithMsgIdRecordPublicId(const std::string& oldMsgId,
                                                          const std::shared_ptr<RecordDataModel>& record,
                                                          const std::optional<std::string>& publicId);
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
  // Made once per company and shared by every operation's context.
  struct Names {
    std::string eId;
    // The quoted full names of the company's tables; empty without a company.
    std::vector<std::string> tables;
    std::string insertMessageSql;
    // The quoted name of the one-row table of the list's kept unread sums.
    std::string unreadSumsTable;
    // Client ids whose rows a server's copy took, oldest first; written on
    // whichever queue stores, read on main.
    struct TakenPlaces {
      std::mutex mutex;
      std::vector<std::pair<std::string, CopyOfSend>> list;
    };
    std::shared_ptr<TakenPlaces> takenPlaces = std::make_shared<TakenPlaces>();
  };
  struct Context {
    std::shared_ptr<platform::db::DatabaseQueue> queue;
    std::string eId;
    std::shared_ptr<const Names> names;
    const std::string& table(int type) const { return names->tables[static_cast<size_t>(type)]; }
    const std::string& insertMessageSql() const { return names->insertMessageSql; }
  };
  static std::shared_ptr<const Names> makeNames(const std::string& eId);
  Context context() const;
  // One block on the queue; false without a database or when it did not run.
  static bool plain(const Context& ctx, const std::function<void(platform::db::Database&)>& block);
  // One transaction; rolled back unless the block returns true. True when
  // the block did and the commit went through.
  static bool transaction(const Context& ctx, const std::function<bool(platform::db::Database&)>& block);
  Groups groupsWhere(const std::string& tail, const std::string& where, const platform::db::Arguments& args,
                     const std::string& order, std::string* unreadTotal);
  std::shared_ptr<GroupDataModel> firstGroupWhere(const Context& ctx, const std::string& where,
                                                  const platform::db::Arguments& args);
  void resolveParticipants(const Groups& groups);
  // The list's two unread sums as the store keeps them beside the
  // conversations (`sums`: the quoted name of that table).
  static TimelineSums unreadSums(platform::db::Database& db, const std::string& sums);
  // The name of the table the company's conversations in `groups` (its
  // unquoted name) keep their unread sums in.
  static std::string unreadSumsTableName(const std::string& groups);
  // Makes the sums' table and the triggers that keep it, filled from the
  // conversations once, unless all of them are in `present` (lower-case
  // names of the file's tables and triggers).
  static bool keepUnreadSumsIn(platform::db::Database& db, const std::string& groups, std::set<std::string>& present);
  bool insertPrivateGroupInDb(GroupDataModel& group, const Context& ctx, platform::db::Database& db);
  bool insertPublicGroupInDb(GroupDataModel& group, const std::string& publicId, const Context& ctx,
                             platform::db::Database& db);
  bool storeLastMessageInDb(GroupDataModel& group, const std::optional<std::string>& publicId,
                            platform::db::Database& db);
  static bool deleteGroupInDb(const std::string& groupId, const std::optional<std::string>& publicId, bool realDel,
                              const Context& ctx, platform::db::Database& db);
  Persons personsWhere(const std::string& columns, const std::string& where, const platform::db::Arguments& args,
                       bool shortRow);
  static bool writePersonInDb(const PersonSimpleDataModel& person, const Context& ctx, platform::db::Database& db);
  bool insertAppRow(const platform::db::Arguments& row, bool web);
  static Context makeContext(std::shared_ptr<platform::db::DatabaseQueue> queue, std::string eId);
  bool createTablesAndIndexsIn(const Context& ctx);
  // The account's queue on `path`, a damaged file moved aside first.
  static std::shared_ptr<platform::db::DatabaseQueue> openQueue(const std::string& path);
  static bool writable(platform::db::DatabaseQueue& queue);
  // Makes the tables on the queue just opened; whether the store is open.
  bool openedIn(const Context& ctx);
  bool reopenIfNotOpened(const std::string& openId, const std::string& eId);
  // Messages the store holds as sending when this process first opens a
  // company's table were under way when an earlier run ended (killed or
  // crashed): no answer comes for them, so they count as failed, to be
  // sent again by hand. Once per file and company in a process.
  void failSendsOfAnEarlierRunIn(const Context& ctx);
  // Lower-case names of the file's tables and indexes; whether a table has
  // a column (without case).
  static std::string lowerAscii(std::string text);
  static std::set<std::string> schemaNames(platform::db::Database& db);
  static bool columnInSchema(platform::db::Database& db, const std::string& table, const std::string& column);
  static bool insertInDb(const RecordDataModel& record, const std::optional<std::string>& toUserId, bool needUpdateGroup,
                         const std::optional<std::string>& publicId, const Context& ctx, platform::db::Database& db);
  static bool takePlaceOfClientRowInDb(const RecordDataModel& record, const std::optional<std::string>& publicId,
                                       const Context& ctx, platform::db::Database& db);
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
  mutable std::shared_ptr<const Names> names_;
  std::set<std::string> sendsSwept_;
  // The current queue is writable and the company's tables were made.
  bool opened_ = false;
};
