/*
 * Saves statuses through the DAO and then checks them in two ways: by loading them again through
 * the DAO, and by counting rows with plain SQL. The SQL counts show which table a part landed in,
 * which a round trip alone would hide. Saves that report through a rollback flag run inside inTx,
 * other work inside inDb, and both hand the open Database to a lambda. The builders derive texts,
 * paths and dates from an id and a time, so a test sets by hand just what it is about.
 */
#include "MbStoreFixture.h"

#include "dazarur_common/Classes/Database/DAO/Impl/QZStatusDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZExtendStatusDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZStatusExtraMessageDAO.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"

namespace {

using platform::Date;
using platform::db::Database;

// The id is part of each path, so "p1" gives "/t/p1", "/m/p1" and "/o/p1", and pictures with
// different ids stay distinct.
std::shared_ptr<QZImageSource> statusDAOTestPicture(const std::string& id) {
  auto p = QZImageSource::init();
  p->setFileId(id);
  p->thumbnail = "/t/" + id;
  p->middle = "/m/" + id;
  p->original = "/o/" + id;
  return p;
}

class QZStatusDAOTest : public MbStoreTest {
 protected:
  // The tests call the implementation class, so the interface pointer is cast down. The cast's own
  // pointer is gone on return; the reference relies on daos() keeping the object alive.
  QZStatusDAOImpl& dao() { return *std::dynamic_pointer_cast<QZStatusDAOImpl>(daos().statusDAO()); }

  // T picks the kind of status, and the shared fields are filled the same way for each kind. The
  // time is in seconds since 1970 and goes into both dates, so the order of rows follows directly
  // from the number passed in. The type selects the timeline within statuses_v2.
  template <class T = QZStatus>
  std::shared_ptr<T> status(const std::string& id, double created, unsigned type = 1) {
    auto s = QZStatus::make<T>();
    s->statusId = id;
    s->text = "text " + id;
    s->createdAt = Date(created);
    s->updatedAt = Date(created);
    s->type = type;
    return s;
  }
};

// Fills the linked objects as well as the plain columns, because one save has to spread them over
// several tables and one load has to put them together again.
TEST_F(QZStatusDAOTest, ASaveWritesEverythingAStatusCarriesAndALoadBringsItBack) {
  auto s = status("s1", 1000);
  s->author = QZUser::init();
  s->author->userId = uid("author");
  s->author->screenName = "作者";
  s->forwardedStatus = status("f1", 900);
  s->extendStatus = QZExtendStatus::init();
  s->extendStatus->statusId = "e1";
  s->extendStatus->site = "site";
  s->extendStatus->extraSourceMask = 1;
  s->extendStatus->compositeImageSource = QZCompositeImageSource::initWithImageSources({statusDAOTestPicture("ep")});
  s->extraMessage = QZStatusExtraMessage::init();
  s->extraMessage->extraId = "x1";
  // The fraction is 1/8, which a double holds exactly. A store that kept whole seconds would fail
  // the check after loading.
  s->extraMessage->needFinishDate = 1700000000.125;
  s->extraSourceMask = QZStatus::kHasPictures | QZStatus::kHasAttachmentsOrVideo;
  s->compositeImageSource = QZCompositeImageSource::initWithImageSources({statusDAOTestPicture("p1"), statusDAOTestPicture("p2")});
  auto a = QZAttachment::init();
  a->fileId = "a1";
  // Names the owner: the attachment carries the id of the status it hangs on.
  a->objectId = "s1";
  a->filename = "doc.pdf";
  a->fileSize = 5;
  // The parentheses select the count-and-value constructor, giving a vector with one element that
  // shares ownership of the attachment.
  s->attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(1, a);
  s->latitude = 31.25f;
  s->setLiked(true);
  s->setCommentsCount(4);
  s->address = "上海";
  bool rollback = inTx([&](Database& db, bool* flag) { dao().saveStatusesDatabaseRollback({s}, db, flag); });
  // The flag is raised by a failed write, so it must still be down after a save that worked.
  EXPECT_FALSE(rollback);
  EXPECT_EQ(number("SELECT count(*) FROM users WHERE user_id=?", {uid("author")}), 1);
  EXPECT_EQ(number("SELECT count(*) FROM forwarded_statuses"), 1);
  // Pictures of the status and of its extend status share one table and are told apart by the
  // owner's id: two rows under s1, one under e1.
  EXPECT_EQ(number("SELECT count(*) FROM images_source WHERE entity_id='s1'"), 2);
  EXPECT_EQ(number("SELECT count(*) FROM images_source WHERE entity_id='e1'"), 1);

  // A failed ASSERT inside the lambda leaves just the lambda, so it protects the lines below it
  // there but does not end the test function.
  inDb([&](Database& db) {
    // The forwarded status f1 has type 1 as well, but it is stored in its own table, so the type 1
    // timeline still holds one status.
    auto list = dao().queryStatusesWithTLTypeLimitDatabase(1, 20, db);
    ASSERT_EQ(list.size(), 1u);
    auto& r = list[0];
    EXPECT_EQ(r->text, "text s1");
    ASSERT_TRUE(r->author);
    EXPECT_EQ(r->author->screenName, "作者");
    ASSERT_TRUE(r->forwardedStatus);
    EXPECT_EQ(r->forwardedStatus->statusId, "f1");
    ASSERT_TRUE(r->extendStatus);
    EXPECT_EQ(r->extendStatus->site, "site");
    ASSERT_TRUE(r->extendStatus->compositeImageSource);
    ASSERT_TRUE(r->extraMessage);
    EXPECT_DOUBLE_EQ(r->extraMessage->needFinishDate, 1700000000.125);
    ASSERT_TRUE(r->compositeImageSource);
    EXPECT_EQ(r->compositeImageSource->imageSources()->size(), 2u);
    ASSERT_TRUE(r->attachments);
    EXPECT_EQ(r->attachments->front()->filename, "doc.pdf");
    EXPECT_FLOAT_EQ(r->latitude, 31.25f);
    EXPECT_TRUE(r->liked());
    EXPECT_EQ(r->commentsCount(), 4);
    EXPECT_EQ(r->address, "上海");
    EXPECT_DOUBLE_EQ(r->createdAt->timeIntervalSince1970(), 1000);
  });
}

// A save also trims what it writes to. A timeline in statuses_v2 and a single group keep their
// newest 50 rows, mentions and comments their newest 20. The cut is made by time and not by row
// count, so rows as old as the last one kept survive and the total can exceed the limit.
TEST_F(QZStatusDAOTest, EachTimelineKeepsItsNewestRowsAndTiesAtTheBoundaryStay) {
  QZStatusDAO::Statuses page, other;
  for (int i = 0; i < 60; ++i) page.push_back(status("t" + std::to_string(i), 1000 + i, 1));
  // Two more at the time of the 50th newest.
  page.push_back(status("tie-a", 1010, 1));
  page.push_back(status("tie-b", 1010, 1));
  for (int i = 0; i < 3; ++i) other.push_back(status("o" + std::to_string(i), i, 2));
  // The type 2 rows have times 0 to 2, older than the whole type 1 page, and are saved first. A
  // trim that forgot to filter by type would delete them while saving the page.
  inTx([&](Database& db, bool* flag) {
    dao().saveStatusesDatabaseRollback(other, db, flag);
    dao().saveStatusesDatabaseRollback(page, db, flag);
  });
  // 1010..1059 is 50 rows, plus the two ties.
  EXPECT_EQ(number("SELECT count(*) FROM statuses_v2 WHERE type=1"), 52);
  // Times 1000 to 1009 are gone: 62 rows were saved, 10 were dropped and 52 remain.
  EXPECT_EQ(number("SELECT min(created_at) FROM statuses_v2 WHERE type=1"), 1010);
  EXPECT_EQ(number("SELECT count(*) FROM statuses_v2 WHERE type=2"), 3);

  QZStatusDAO::MentionMeStatuses mentions;
  QZStatusDAO::CommentMeStatuses comments;
  QZStatusDAO::GroupStatuses group, otherGroup;
  // The times 0 to 29 are all different, so no tie can stretch the limit and exactly 20 rows stay
  // in each table.
  for (int i = 0; i < 30; ++i) {
    mentions.push_back(status<QZMentionMeStatus>("m" + std::to_string(i), i));
    comments.push_back(status<QZCommentMeStatus>("c" + std::to_string(i), i));
  }
  for (int i = 0; i < 55; ++i) {
    auto g = status<QZGroupStatus>("g" + std::to_string(i), i);
    g->groupId = "G1";
    group.push_back(g);
  }
  // At time -5 this row is older than the whole of G1 and is stored before it. It would be the
  // first to go if trimming G1 looked beyond its own group.
  auto g2 = status<QZGroupStatus>("other-group", -5);
  g2->groupId = "G2";
  otherGroup.push_back(g2);
  inTx([&](Database& db, bool* flag) {
    dao().saveGroupStatusesDatabaseRollback(otherGroup, db, flag);
    dao().saveMentionMeStatusesDatabaseRollback(mentions, db, flag);
    dao().saveCommentMeStatusesDatabaseRollback(comments, db, flag);
    dao().saveGroupStatusesDatabaseRollback(group, db, flag);
  });
  EXPECT_EQ(number("SELECT count(*) FROM mention_me_statuses"), 20);
  EXPECT_EQ(number("SELECT count(*) FROM comment_me_statuses"), 20);
  EXPECT_EQ(number("SELECT count(*) FROM group_statuses_v2 WHERE group_id='G1'"), 50);
  EXPECT_EQ(number("SELECT count(*) FROM group_statuses_v2 WHERE group_id='G2'"), 1);
}

// Covers both halves of the contract: the DAO stops at the first bad row and raises the flag, and
// the surrounding transaction then takes back the rows already written.
TEST_F(QZStatusDAOTest, AFailedRowRaisesTheRollbackFlagStopsAndTheTransactionUndoesTheList) {
  failInsertsOf("statuses_v2", "id", "bad");
  QZStatusDAO::Statuses list = {status("ok1", 1), status("bad", 2), status("ok2", 3)};
  bool rollback = inTx([&](Database& db, bool* flag) {
    dao().saveStatusesDatabaseRollback(list, db, flag);
    // Counted while the transaction is still open: ok1 is in, bad failed and ok2 was not tried,
    // which makes 1.
    EXPECT_EQ(db.intForQuery("SELECT count(*) FROM statuses_v2"), 1);
  });
  EXPECT_TRUE(rollback);
  EXPECT_TRUE(logs().contains("Can not save status with id=bad"));
  // Now that inTx has ended, ok1 is gone too, so the list is stored whole or not at all.
  EXPECT_EQ(number("SELECT count(*) FROM statuses_v2"), 0);
}

// Saving a comment also stores the status it replies to, and loading the comment finds that status
// again, whether it is a plain one or belongs to a group.
TEST_F(QZStatusDAOTest, CommentsKeepTheirFlagsAndBringTheCommentedStatus) {
  auto c = status<QZCommentMeStatus>("c1", 10);
  c->setLiked(true);
  c->truncated = true;
  // Set on purpose, so that its absence after loading shows that comments do not store an address.
  c->address = "not kept";
  c->replyStatusId = "r1";
  c->replyCommentText = "reply";
  c->status = status("r1", 5);
  auto gc = status<QZCommentMeStatus>("c2", 11);
  gc->groupId = "G";
  gc->replyStatusId = "r2";
  gc->status = status("r2", 6);
  gc->status->groupId = "G";
  inDb([&](Database& db) {
    dao().saveCommentMeStatusDatabase(c, db);
    dao().saveCommentMeStatusDatabase(gc, db);
    auto list = dao().queryCommentMeStatusesWithLimitDatabase(20, db);
    ASSERT_EQ(list.size(), 2u);
    // The newest comment comes first: c2 at time 11 is list[0] and c1 at time 10 is list[1].
    auto& plain = list[1];
    EXPECT_TRUE(plain->liked());
    EXPECT_TRUE(plain->truncated);
    EXPECT_FALSE(plain->address);
    EXPECT_EQ(plain->replyCommentText, "reply");
    ASSERT_TRUE(plain->status);
    EXPECT_EQ(plain->status->statusId, "r1");
    ASSERT_TRUE(list[0]->status);
    EXPECT_EQ(list[0]->status->statusId, "r2");
    // Only the comment was saved explicitly. Its status carries a group id, so it was filed among
    // the group statuses and can be found there by its own id.
    auto byId = dao().queryGroupStatusesWithStatusIdDatabase(std::string("r2"), db);
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->groupId, "G");
  });
}

TEST_F(QZStatusDAOTest, CountsLikesAndRemovalsTouchOnlyTheirRows) {
  auto s = status("s", 1);
  inDb([&](Database& db) {
    dao().saveStatusDatabase(s, db);
    // The row is already stored without these counts, so the numbers read back below can come only
    // from the update call and not from the first save.
    s->setCommentsCount(9);
    s->setForwardsCount(8);
    s->setLikedCount(7);
    dao().updateStatusCountsDatabase({s}, db);
    dao().updateLikedStatusIdDatabase(true, std::string("s"), db);
    dao().updateFavoriteStatusIdDatabase(true, std::string("s"), db);
    auto r = dao().queryStatusWithIdDatabase(std::string("s"), db);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->commentsCount(), 9);
    EXPECT_EQ(r->likedCount(), 7);
    EXPECT_TRUE(r->liked());
    EXPECT_TRUE(r->favorited);
    // The result tells whether the removal could be carried out, not whether a row disappeared: a
    // missing id gives false, an unknown id gives true.
    EXPECT_FALSE(dao().removeStatusWithIdDatabase(std::nullopt, db));
    EXPECT_TRUE(dao().removeStatusWithIdDatabase(std::string("nothing"), db));
  });
}

TEST_F(QZStatusDAOTest, RemovingAllDataClearsTheFiveStatusTablesOnly) {
  auto s = status("s", 1);
  s->author = QZUser::init();
  s->author->userId = uid("a");
  // Puts a row into forwarded_statuses, so that finding this table empty afterwards means
  // something.
  s->forwardedStatus = status("f", 0);
  auto g = status<QZGroupStatus>("g", 1);
  g->groupId = "G";
  inDb([&](Database& db) {
    dao().saveStatusDatabase(s, db);
    dao().saveMentionMeStatusDatabase(status<QZMentionMeStatus>("m", 1), db);
    dao().saveCommentMeStatusDatabase(status<QZCommentMeStatus>("c", 1), db);
    dao().saveGroupStatusDatabase(g, db);
    dao().removeAllDataFromDatabase(db);
  });
  for (const char* t : {"statuses_v2", "forwarded_statuses", "mention_me_statuses", "comment_me_statuses",
                        "group_statuses_v2"})
    EXPECT_EQ(number(std::string("SELECT count(*) FROM ") + t), 0) << t;
  // The author was stored along with the status and must outlive it, because users are not status
  // data.
  EXPECT_EQ(number("SELECT count(*) FROM users"), 1);
}

// Missing parts must not stop a load: the author stays null, while the date comes back as an
// object at time 0 and not as null.
TEST_F(QZStatusDAOTest, AStatusWithoutAuthorOrDateLoadsWithoutAuthorAtTimeZero) {
  auto s = QZStatus::init();
  s->statusId = "bare";
  s->type = 4;
  inDb([&](Database& db) {
    dao().saveStatusDatabase(s, db);
    auto r = dao().queryStatusWithIdDatabase(std::string("bare"), db);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->author);
    ASSERT_TRUE(r->createdAt);
    EXPECT_EQ(r->createdAt->timeIntervalSince1970(), 0);
    // Two different answers that callers must keep apart: without a group id there is no list at
    // all, while an unknown group gives a list that is empty.
    EXPECT_FALSE(dao().queryGroupStatusesWithGroupIdLimitDatabase(std::nullopt, 20, db));
    EXPECT_TRUE(dao().queryGroupStatusesWithGroupIdLimitDatabase(std::string("none"), 20, db)->empty());
  });
}

TEST_F(QZStatusDAOTest, ExtendStatusesAndExtraMessagesRoundTrip) {
  auto e = QZExtendStatus::init();
  e->statusId = "e";
  e->content = "first";
  // Has the same id as the first object, so saving it must replace that row: the content becomes
  // "second" and the table still counts one row at the end.
  auto e2 = QZExtendStatus::init();
  e2->statusId = "e";
  e2->content = "second";
  e2->createdAt = 1700000000u;
  e2->extraSourceMask = 2;
  auto x = QZStatusExtraMessage::init();
  x->extraId = "x";
  x->type = "TaskNew";
  x->needFinishDate = 1234.5678;
  inDb([&](Database& db) {
    daos().extendStatusDAO()->saveExtendStatusDatabase(e, db);
    daos().extendStatusDAO()->saveExtendStatusDatabase(e2, db);
    daos().statusExtraMessageDAO()->saveStatusExtraMessageDatabase(x, db);
    auto re = daos().extendStatusDAO()->queryExtendStatusWithIdDatabase(std::string("e"), db);
    ASSERT_TRUE(re);
    EXPECT_EQ(re->content, "second");
    EXPECT_EQ(re->createdAt, 1700000000u);
    // No pictures were attached, so none may appear on loading, even though the mask is not zero.
    EXPECT_FALSE(re->compositeImageSource);
    auto rx = daos().statusExtraMessageDAO()->queryStatusExtraMessageWithIdDatabase(std::string("x"), db);
    ASSERT_TRUE(rx);
    EXPECT_DOUBLE_EQ(rx->needFinishDate, 1234.5678);
    EXPECT_EQ(rx->type, "TaskNew");
    EXPECT_FALSE(daos().extendStatusDAO()->queryExtendStatusWithIdDatabase(std::string("none"), db));
    EXPECT_TRUE(daos().extendStatusDAO()->removeExtendStatusWithIdDatabase(std::string("none"), db));
  });
  EXPECT_EQ(number("SELECT count(*) FROM extend_statuses"), 1);
}

}  // namespace
