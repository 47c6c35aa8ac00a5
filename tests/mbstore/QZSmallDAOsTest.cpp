/*
 * Covers the smaller DAOs: address book, downloads, attachments, pictures, groups, votes, topics
 * and applications. The usual path is to build records, save them inside inDb and query them
 * there, then look at raw columns, row counts or the log once the block has ended. The DAOs differ
 * in what a second save does: some lists are replaced as a whole, while others add to or update
 * what is there. They also differ in how they answer a missing id, with no result, an empty list
 * or false.
 */
#include "MbStoreFixture.h"

#include "dazarur_common/Classes/Database/DAO/Impl/QZABPersonDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZApplicationDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZAttachmentDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZCompositeImageSourceDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZDownloadDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZGroupDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZTopicDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZVoteDAO.h"
#include "dazarur_common/Classes/Model/V2/QZABPerson.h"
#include "dazarur_common/Classes/Model/V2/QZApplication.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDownload.h"
#include "dazarur_common/Classes/Model/V2/QZGroup.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZTopic.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZVote.h"

namespace {

using platform::db::Database;

class QZSmallDAOsTest : public MbStoreTest {};

std::shared_ptr<QZABPerson> smallDAOsTestPerson(const std::string& id) {
  auto p = QZABPerson::init();
  p->pId = id;
  p->userId = "user-" + id;
  p->name = "name " + id;
  return p;
}

// sorting_time is the clock's whole seconds minus the position in the list, so 1700000000.75 gives
// 1700000000, 1699999999 and 1699999998. Reading with the newest first then returns the order of
// saving. The clock is fixed so that these numbers can be compared exactly.
TEST_F(QZSmallDAOsTest, AddressBookListsReadBackInSaveOrderNewestFirst) {
  useManualClock(platform::Date(1700000000.75));
  auto& dao = *daos().ABPersonDAO();
  auto first = smallDAOsTestPerson("1"), second = smallDAOsTestPerson("2"), third = smallDAOsTestPerson("3");
  // An empty list is stored as NULL and comes back as no list, so the difference between the two
  // is lost on saving.
  first->phones = std::vector<std::string>{};
  second->phones = std::vector<std::string>{"123"};
  third->emails = std::vector<std::string>{"a@x", "b@x"};
  inDb([&](Database& db) {
    dao.saveABPersonsTypeClearDatabaseRollback({first, second, third}, 1, true, db, nullptr);
    auto list = dao.queryABPersonsByTypeLimitDatabase(1, 20, db);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->pId, "1");
    EXPECT_EQ(list[1]->pId, "2");
    EXPECT_EQ(list[2]->pId, "3");
    EXPECT_FALSE(list[0]->phones);
    EXPECT_EQ(list[1]->phones, std::vector<std::string>{"123"});
    EXPECT_EQ(list[2]->emails->size(), 2u);
    // An empty list with clearing keeps the old list.
    dao.saveABPersonsTypeClearDatabaseRollback({}, 1, true, db, nullptr);
    EXPECT_EQ(dao.queryABPersonsByTypeLimitDatabase(1, 20, db).size(), 3u);
  });
  // The inner query sorts by pid before the values are joined, which lines them up with persons 1,
  // 2 and 3.
  EXPECT_EQ(text("SELECT group_concat(sorting_time) FROM (SELECT sorting_time FROM ab_persons ORDER BY pid)"),
            "1700000000,1699999999,1699999998");
  EXPECT_EQ(text("SELECT emails FROM ab_persons WHERE pid='3'"), "a@x<,>b@x");
  EXPECT_EQ(text("SELECT phones FROM ab_persons WHERE pid='1'"), "<null>");
}

TEST_F(QZSmallDAOsTest, AddressBookLimitsFavouritesAndRemovalsByType) {
  auto& dao = *daos().ABPersonDAO();
  inDb([&](Database& db) {
    QZABPersonDAO::Persons thirty;
    for (int i = 0; i < 30; ++i) thirty.push_back(smallDAOsTestPerson("p" + std::to_string(i)));
    dao.saveABPersonsTypeClearDatabaseRollback(thirty, 2, true, db, nullptr);
    auto newest = dao.queryABPersonsByTypeLimitDatabase(2, 20, db);
    // The limit applies to the query, not to the table: 20 of 30 come back, p0 to p19 in the order
    // of saving.
    ASSERT_EQ(newest.size(), 20u);
    EXPECT_EQ(newest.front()->pId, "p0");
    EXPECT_EQ(newest.back()->pId, "p19");

    // p1 now has one row under type 2 and another under type 3. The favourite flag is set by
    // person and changes both rows, while removal names a type and leaves the type 2 row alone.
    auto fav = smallDAOsTestPerson("p1");
    dao.saveABPersonsTypeClearDatabaseRollback({fav}, 3, false, db, nullptr);
    fav->favorited = true;
    EXPECT_TRUE(dao.updateABPersonFavoritedStateDatabase(fav, db));
    EXPECT_EQ(db.intForQuery("SELECT count(*) FROM ab_persons WHERE pid='p1' AND favorited=1"), 2);
    EXPECT_TRUE(dao.removeABPersonTypeDatabase(fav, 3, db));
    EXPECT_EQ(db.intForQuery("SELECT count(*) FROM ab_persons WHERE pid='p1'"), 1);
    // A person without an id cannot be updated and gives false; a missing user id below gives an
    // empty list.
    EXPECT_FALSE(dao.updateABPersonFavoritedStateDatabase(QZABPerson::init(), db));
    EXPECT_EQ(dao.queryABPersonsByUserIdDatabase(std::string("user-p3"), db).size(), 1u);
    EXPECT_TRUE(dao.queryABPersonsByUserIdDatabase(std::nullopt, db).empty());
  });
}

// The finished list is filtered by state and sorted by end time: 9, 5, 1. "failed" ended last, at
// 20, but has state 3 and is left out. The lookup by id ignores the state and does find it.
TEST_F(QZSmallDAOsTest, DownloadsComeNewestEndFirstAndKeepHugeSizes) {
  auto& dao = *daos().downloadDAO();
  auto make = [](const std::string& id, double end, int state) {
    auto d = QZDownload::init();
    d->downloadId = id;
    d->name = id + ".pdf";
    d->entityId = "s";
    d->url = "/files/" + id;
    d->endAt = end;
    d->downloadState = state;
    return d;
  };
  auto huge = make("huge", 5, 2);
  // 2^63 + 12345 is 9223372036854788153, beyond the signed 64-bit integers of SQLite. The value
  // has to survive the conversion in both directions, and one through a signed or floating type
  // without care would change it.
  huge->maxByte = (1ull << 63) + 12345;
  inDb([&](Database& db) {
    dao.saveDownloadsDatabase({make("old", 1, 2), huge, make("new", 9, 2), make("failed", 20, 3)}, db);
    auto done = dao.queryAllFinishedDownloadsDatabase(2, db);
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[0]->downloadId, "new");
    EXPECT_EQ(done[1]->downloadId, "huge");
    EXPECT_EQ(done[1]->maxByte, (1ull << 63) + 12345);
    EXPECT_EQ(done[2]->downloadId, "old");
    auto one = dao.queryDownloadsWithAttachmentIdDatabase(std::string("failed"), db);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 1u);
    EXPECT_FALSE(dao.queryDownloadsWithAttachmentIdDatabase(std::nullopt, db));
    // A record without its url breaks a not-null column; the rest are saved.
    auto broken = make("broken", 0, 2);
    broken->url.reset();
    // "after" follows the broken record on purpose: the save must go on past a failure, so the 4
    // earlier rows grow to 5. The inbox save, in contrast, stops at its first failing row.
    dao.saveDownloadsDatabase({broken, make("after", 0, 0)}, db);
    EXPECT_EQ(db.intForQuery("SELECT count(*) FROM downloads"), 5);
    EXPECT_TRUE(dao.removeDownloadWithIdDatabase(std::string("after"), db));
  });
  EXPECT_TRUE(logs().contains("Can not save download with id=broken"));
}

// The same file can belong to two owners. a and b share the fileId "f" and differ in objectId, so
// both rows must be kept and a query for A must return A's alone.
TEST_F(QZSmallDAOsTest, AttachmentsBelongToTheirOwner) {
  auto& dao = *daos().attachmentDAO();
  auto a = QZAttachment::init();
  a->fileId = "f";
  a->objectId = "A";
  // Larger than 2147483647, so a size squeezed through a signed 32-bit integer would not come back
  // intact.
  a->fileSize = 3'000'000'000LL;
  auto b = std::make_shared<QZAttachment>(*a);
  b->objectId = "B";
  inDb([&](Database& db) {
    dao.saveAttachmentsDatabase({a, b}, db);
    auto forA = dao.queryAttachmentsWithObjectIdDatabase(std::string("A"), db);
    ASSERT_TRUE(forA);
    ASSERT_EQ(forA->size(), 1u);
    EXPECT_EQ((*forA)[0]->objectId, "A");
    EXPECT_EQ((*forA)[0]->fileSize, 3'000'000'000LL);
    auto none = dao.queryAttachmentsWithObjectIdDatabase(std::string("C"), db);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    // An unknown owner gives an empty list, a missing owner id gives no list.
    EXPECT_FALSE(dao.queryAttachmentsWithObjectIdDatabase(std::nullopt, db));
    // Without an id the key column refuses it.
    dao.saveAttachmentDatabase(QZAttachment::init(), db);
  });
  EXPECT_EQ(number("SELECT count(*) FROM attachments"), 2);
}

// Saving pictures adds to an owner's set: after {1, 2}, saving {1} again leaves 2 pictures, and an
// empty source removes none. Owner T holds the same file and must keep it when S is removed.
TEST_F(QZSmallDAOsTest, PicturesAddUpPerOwnerAndGroupsReplaceTheList) {
  auto& pictures = *daos().compositeImageSourceDAO();
  auto p1 = QZImageSource::init();
  p1->setFileId("1");
  p1->thumbnail = "/t/1";
  auto p2 = QZImageSource::init();
  p2->setFileId("2");
  inDb([&](Database& db) {
    pictures.saveCompositeImageSourceEntityIdDatabase(QZCompositeImageSource::initWithImageSources({p1, p2}),
                                                      std::string("S"), db);
    pictures.saveCompositeImageSourceEntityIdDatabase(QZCompositeImageSource::initWithImageSources({p1}),
                                                      std::string("S"), db);
    pictures.saveCompositeImageSourceEntityIdDatabase(QZCompositeImageSource::initWithImageSources({p1}),
                                                      std::string("T"), db);
    pictures.saveCompositeImageSourceEntityIdDatabase(QZCompositeImageSource::initWithImageSources({}),
                                                      std::string("S"), db);
    auto s = pictures.queryCompositeImageSourceWithEntityIdDatabase(std::string("S"), db);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->imageSources()->size(), 2u);
    EXPECT_TRUE(pictures.removeCompositeImageSourceWithEntityIdDatabase(std::string("S"), db));
    EXPECT_FALSE(pictures.queryCompositeImageSourceWithEntityIdDatabase(std::string("S"), db));
    EXPECT_TRUE(pictures.queryCompositeImageSourceWithEntityIdDatabase(std::string("T"), db));
  });

  auto& groups = *daos().groupDAO();
  auto g = [](const std::string& id, unsigned index) {
    auto group = QZGroup::init();
    group->groupId = id;
    group->sortingIndex = index;
    return group;
  };
  inDb([&](Database& db) {
    // Saving groups replaces the whole list, so "old" is gone after the second call. The result
    // follows sortingIndex, not the order of saving, which puts "a" (1) before "b" (2).
    groups.saveGroupsDatabaseRollback({g("old", 0)}, db, nullptr);
    groups.saveGroupsDatabaseRollback({g("b", 2), g("a", 1)}, db, nullptr);
    auto list = groups.queryGroupsWithLimitDatabase(10, db);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->groupId, "a");
    auto one = groups.queryGroupWithIdDatabase(std::string("b"), db);
    ASSERT_TRUE(one);
    ASSERT_TRUE(one->latestMsgDate);
    EXPECT_EQ(one->latestMsgDate->timeIntervalSince1970(), 0);
  });
}

// The second save brings just o1, with its count raised from 5 to 6. o1 is updated and o2 stays,
// so leaving an option out of a save does not delete it. Options disappear with their vote, which
// the final count of 0 confirms.
TEST_F(QZSmallDAOsTest, VoteOptionsStayOnReSaveAndGoWithTheirVote) {
  auto& dao = *daos().voteDAO();
  auto vote = QZVote::init();
  vote->voteId = "v";
  vote->name = "lunch";
  vote->author = QZUser::init();
  vote->author->userId = uid("author");
  vote->selectedOptionIDs = std::vector<std::string>{"o1", "o2"};
  vote->isEnded = true;
  auto option = [](const std::string& id, unsigned count) {
    auto o = QZVoteOption::init();
    o->optionId = id;
    o->count = count;
    return o;
  };
  vote->voteOptions = std::make_shared<QZVote::Options>(QZVote::Options{option("o1", 5), option("o2", 9)});
  inDb([&](Database& db) {
    dao.saveVoteDatabase(vote, db);
    vote->voteOptions = std::make_shared<QZVote::Options>(QZVote::Options{option("o1", 6)});
    dao.saveVoteDatabase(vote, db);
    auto r = dao.queryVoteWithIdDatabase(std::string("v"), db);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->voteOptions);
    ASSERT_EQ(r->voteOptions->size(), 2u);
    EXPECT_EQ((*r->voteOptions)[0]->count, 6u);
    EXPECT_EQ(r->selectedOptionIDs, vote->selectedOptionIDs);
    EXPECT_TRUE(r->isEnded);
    ASSERT_TRUE(r->author);
    EXPECT_EQ(r->author->userId, uid("author"));
    EXPECT_TRUE(dao.removeVoteWithIdDatabase(std::string("v"), db));
    // Removing a vote that was never stored also counts as success.
    EXPECT_TRUE(dao.removeVoteWithIdDatabase(std::string("never"), db));
    EXPECT_FALSE(dao.queryVoteWithIdDatabase(std::string("v"), db));
  });
  EXPECT_EQ(number("SELECT count(*) FROM vote_options"), 0);
}

TEST_F(QZSmallDAOsTest, TopicsAndApplications) {
  auto topic = QZTopic::init();
  topic->topicId = "t";
  topic->name = "first";
  auto renamed = QZTopic::init();
  renamed->topicId = "t";
  renamed->name = "second";
  auto& topics = *daos().topicDAO();
  inDb([&](Database& db) {
    topics.saveTopicDatabase(topic, db);
    // The renamed topic has the same id and replaces the first one. The topic without an id and
    // the null pointer are both passed over, so one row is left.
    topics.saveTopicsDatabase({renamed, QZTopic::init()}, db);
    topics.saveTopicDatabase(nullptr, db);
    EXPECT_TRUE(topics.isTopicExistsDatabase(renamed, db));
    auto all = topics.queryTopic_database(db);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->name, "second");
    topics.removeTopicDatabase(renamed, db);
    EXPECT_FALSE(topics.isTopicExistsDatabase(renamed, db));
  });
  auto app = [](const char* id, bool auth) {
    auto a = QZApplication::init();
    // The check keeps a null pointer from being assigned as a string, which is undefined, and
    // leaves appId unset for the case tested below.
    if (id) a->appId = id;
    a->desc = "desc";
    a->key = "key";
    a->needAuth = auth;
    return a;
  };
  auto& apps = *daos().applicationDAO();
  inDb([&](Database& db) {
    // The application without an id stands between two good ones: it is skipped and logged with
    // "(null)", and "c" after it is still saved, which gives 2 rows.
    apps.saveApplicationsDatabase({app("a", true), app(nullptr, false), app("c", false)}, db);
    auto all = apps.queryAllApplicationsFromDB(db);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0]->needAuth);
    EXPECT_EQ(all[0]->desc, "desc");
  });
  EXPECT_TRUE(logs().contains("can not save application with id = (null)"));
}

}  // namespace
