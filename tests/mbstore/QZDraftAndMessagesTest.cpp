/*
 * Writes drafts, direct messages and message threads through their DAOs and checks the outcome
 * twice: as records read back, and as raw columns fetched with plain SQL. Calls that need a
 * database handle run inside inDb or inTx, while sql, number and text prepare or inspect the
 * tables between those blocks. The raw checks pin the stored form, so a change of format shows up
 * even when saving and loading still agree with one another. One test goes a level higher, to the
 * draft manager, and expects drafts and their local statuses to be deleted together or not at all.
 */
#include "MbStoreFixture.h"

#include "dazarur_common/Classes/Database/DAO/QZDMMessageDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZDMThreadDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZDraftDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZStatusDAO.h"
#include "dazarur_common/Classes/Database/QZDraftManager.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"

namespace {

using platform::db::Database;

class QZDraftAndMessagesTest : public MbStoreTest {};

// The flag and the id list sit in each other's columns: uploadedImages holds "1" and
// do_extra_comment_or_forward holds "i1,i2". Save, update and the list queries must agree on this
// exchange, because straightening just one of them would load the flag as an id and the ids as the
// flag.
TEST_F(QZDraftAndMessagesTest, DraftsKeepUploadedIdsAndTheFlagThroughTheSwappedColumns) {
  auto& dao = *daos().draftDAO();
  auto d = QZDraft::initWithType(QZDraft::kNewStatus);
  d->content = "post";
  d->doExtraCommentOrForward = true;
  *d->uploadedImages() = {"i1", "i2"};
  d->coordinate.latitude = 31.2;
  inDb([&](Database& db) { EXPECT_TRUE(dao.saveDraftDatabase(d, db)); });
  EXPECT_EQ(text("SELECT uploadedImages FROM drafts"), "1");
  EXPECT_EQ(text("SELECT do_extra_comment_or_forward FROM drafts"), "i1,i2");
  inDb([&](Database& db) {
    // A draft saved without a picture gives image data that is present but empty. After the update
    // further down the same query gives none, so callers have to cope with both.
    auto image = dao.queryDraftImageDataWithIdDatabase(d->draftId(), db);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->empty());
    auto list = dao.queryAllDraftsWithAuthorIdDatabase(std::string("me"), db);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    auto& r = (*list)[0];
    EXPECT_TRUE(r->saved);
    EXPECT_TRUE(r->doExtraCommentOrForward);
    EXPECT_EQ(*r->uploadedImages(), (std::vector<std::string>{"i1", "i2"}));
    EXPECT_FLOAT_EQ(static_cast<float>(r->coordinate.latitude), 31.2f);

    d->uploadedImages()->push_back("i3");
    EXPECT_TRUE(dao.updateDraftDatabase(d, db));
    auto again = dao.queryAllDraftsWithDraftIdDatabase(d->draftId(), db);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]->uploadedImages()->size(), 3u);
    EXPECT_TRUE(again[0]->doExtraCommentOrForward);
    EXPECT_EQ(again[0]->authorId, "me");
    EXPECT_FALSE(dao.queryDraftImageDataWithIdDatabase(d->draftId(), db));
  });
}

// Ids must differ even for drafts created back to back. With a clash the second save would meet
// the first draft's row, and the count of 2 could not be reached.
TEST_F(QZDraftAndMessagesTest, DraftsMadeInTheSameSecondKeepTheirOwnRows) {
  auto& dao = *daos().draftDAO();
  auto a = QZDraft::initWithType(QZDraft::kNewStatus);
  auto b = QZDraft::initWithType(QZDraft::kNewStatus);
  b->sending = true;
  inDb([&](Database& db) {
    EXPECT_TRUE(dao.saveDraftDatabase(a, db));
    EXPECT_TRUE(dao.saveDraftDatabase(b, db));
    EXPECT_EQ(dao.queryAllDraftsCountInDatabase(db), 2u);
    // One draft is idle and the other is sending. In the count query, selectors 0 and 5 match one
    // draft each; in the author query, 1 lists one draft and 2 lists both.
    EXPECT_EQ(dao.queryAllDraftsCountWithTypeDatabase(0, db), 1u);
    EXPECT_EQ(dao.queryAllDraftsCountWithTypeDatabase(5, db), 1u);
    EXPECT_EQ(dao.queryAllDraftsWithAuthorIdTypeDatabase(std::string("me"), 1, db)->size(), 1u);
    EXPECT_EQ(dao.queryAllDraftsWithAuthorIdTypeDatabase(std::string("me"), 2, db)->size(), 2u);
    EXPECT_FALSE(dao.queryAllDraftsWithAuthorIdDatabase(std::nullopt, db));
  });
  EXPECT_NE(a->draftId(), b->draftId());
}

// first has a local status stored under its draft id, third belongs to group G and has a group
// status, and second has neither. The deletion therefore has to reach both status tables as well
// as drafts.
TEST_F(QZDraftAndMessagesTest, TheDraftManagerDeletesAllOrNothing) {
  auto make = [](unsigned type, std::optional<std::string> group) {
    auto d = QZDraft::initWithType(type);
    d->groupId = group;
    return d;
  };
  auto first = make(QZDraft::kNewStatus, std::nullopt);
  auto second = make(QZDraft::kComment, std::nullopt);
  auto third = make(QZDraft::kNewStatus, std::string("G"));
  inDb([&](Database& db) {
    for (const auto& d : {first, second, third}) EXPECT_TRUE(daos().draftDAO()->saveDraftDatabase(d, db));
    auto local = QZStatus::init();
    local->statusId = std::to_string(first->draftId());
    daos().statusDAO()->saveStatusDatabase(local, db);
    auto group = QZStatus::make<QZGroupStatus>();
    group->statusId = std::to_string(third->draftId());
    group->groupId = "G";
    daos().statusDAO()->saveGroupStatusDatabase(group, db);
  });
  // The trigger makes SQLite refuse to delete the draft in the middle of the list. Whatever was
  // removed for its neighbours must be rolled back, which leaves 3 drafts and the 1 status.
  sql("CREATE TRIGGER keep BEFORE DELETE ON drafts WHEN OLD.id = " + std::to_string(second->draftId()) +
      " BEGIN SELECT RAISE(ABORT, 'kept'); END;");
  std::any result;
  // result is read right after the call, so the completion block has to run before the call
  // returns. A late callback would also write to a local that no longer exists.
  QZDraftManager::shareDraftManager().deleteDraftsCompletionBlock({first, second, third},
                                                                  [&](const std::any& r) { result = r; });
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(std::any_cast<bool>(result));
  EXPECT_EQ(number("SELECT count(*) FROM drafts"), 3);
  EXPECT_EQ(number("SELECT count(*) FROM statuses_v2"), 1);

  sql("DROP TRIGGER keep");
  // result still holds false from the first attempt, so the check below also fails if the block is
  // not run this time.
  QZDraftManager::shareDraftManager().deleteDraftsCompletionBlock({first, second, third},
                                                                  [&](const std::any& r) { result = r; });
  EXPECT_TRUE(std::any_cast<bool>(result));
  EXPECT_EQ(number("SELECT count(*) FROM drafts"), 0);
  EXPECT_EQ(number("SELECT count(*) FROM statuses_v2"), 0);
  EXPECT_EQ(number("SELECT count(*) FROM group_statuses_v2"), 0);

  // With nothing to delete the block is not called, so a caller must not wait for it after passing
  // an empty list.
  bool called = false;
  QZDraftManager::shareDraftManager().deleteDraftsCompletionBlock({}, [&](const std::any&) { called = true; });
  EXPECT_FALSE(called);
}

std::shared_ptr<QZDMThread> thread(const std::string& id, double updated, bool top = false) {
  auto t = QZDMThread::init();
  t->threadId = id;
  t->updatedAt = updated;
  t->isTop = top;
  return t;
}

// 28 threads meet a limit of 20. The newest 20 by time are p3, p2, p1 and t24 down to t8, so t1 to
// t7 go. t0 is the oldest, yet it stays because a row in unsend_messages refers to it; that row
// must exist before the save, which does the trimming.
TEST_F(QZDraftAndMessagesTest, ThreadsAreTrimmedToTwentyKeepingUnsentAndPinnedOnes) {
  auto& dao = *daos().dmThreadDAO();
  sql("INSERT INTO unsend_messages(message_id, thread_id) VALUES('m', 't0')");
  QZDMThreadDAO::Threads list;
  for (int i = 0; i < 25; ++i) list.push_back(thread("t" + std::to_string(i), i));
  list.push_back(thread("p1", 100, true));
  list.push_back(thread("p2", 101, true));
  list.push_back(thread("p3", 102, true));
  inTx([&](Database& db, bool* flag) { dao.saveDMThreadsDatabaseRollback(list, db, flag); });
  // The three pinned take places among the 20 newest: 17 unpinned, plus t0.
  EXPECT_EQ(number("SELECT count(*) FROM dm_threads WHERE is_Top=0"), 18);
  EXPECT_EQ(number("SELECT count(*) FROM dm_threads WHERE is_Top=1"), 3);
  EXPECT_EQ(number("SELECT count(*) FROM dm_threads WHERE thread_id='t0'"), 1);
  inDb([&](Database& db) {
    // A limit of -1 means no limit, as in SQLite. Pinned threads are left out here and come from
    // the next query.
    EXPECT_EQ(dao.queryDMThreadsWithLimitDatabase(-1, db).size(), 18u);
    EXPECT_EQ(dao.queryTopDMThreads_database(db).size(), 3u);
    EXPECT_TRUE(dao.setTopDMThreadWithIdDatabase(std::string("t24"), db));
    EXPECT_EQ(db.intForQuery("SELECT is_Top FROM dm_threads WHERE thread_id='t24'"), 1);
    EXPECT_TRUE(dao.cancelTopDMThreadWithIdDatabase(std::string("t24"), db));
    EXPECT_EQ(db.intForQuery("SELECT count(*) FROM dm_threads WHERE thread_id='t24'"), 1);
  });
}

// Nothing is pinned or unsent here, so age alone decides: times 100 to 124 go in, 100 to 104 are
// dropped and 105 is the oldest left.
TEST_F(QZDraftAndMessagesTest, TwentyFiveThreadsLeaveTheTwentyNewest) {
  QZDMThreadDAO::Threads list;
  for (int i = 0; i < 25; ++i) list.push_back(thread("t" + std::to_string(i), 100 + i));
  inDb([&](Database& db) { daos().dmThreadDAO()->saveDMThreadsDatabaseRollback(list, db, nullptr); });
  EXPECT_EQ(number("SELECT count(*) FROM dm_threads"), 20);
  EXPECT_EQ(number("SELECT min(updated_at) FROM dm_threads"), 105);
}

// A list is stored as one string joined by __qzsp__, with no separator for a single entry. A
// missing list becomes NULL and is read back as missing, not as empty.
TEST_F(QZDraftAndMessagesTest, AvatarListsJoinAndSplit) {
  auto& dao = *daos().dmThreadDAO();
  auto none = thread("none", 1), one = thread("one", 2), two = thread("two", 3);
  one->participantAvatarURLs = std::vector<std::string>{"a"};
  two->participantAvatarURLs = std::vector<std::string>{"a", "b"};
  inDb([&](Database& db) {
    dao.saveDMThreadsDatabaseRollback({none, one, two}, db, nullptr);
    EXPECT_FALSE(dao.queryDMThreadWithIdDatabase(std::string("none"), db)->participantAvatarURLs);
    EXPECT_EQ(dao.queryDMThreadWithIdDatabase(std::string("two"), db)->participantAvatarURLs->size(), 2u);
  });
  EXPECT_EQ(text("SELECT participant_urls FROM dm_threads WHERE thread_id='two'"), "a__qzsp__b");
  EXPECT_EQ(text("SELECT participant_urls FROM dm_threads WHERE thread_id='one'"), "a");
  EXPECT_EQ(text("SELECT participant_urls FROM dm_threads WHERE thread_id='none'"), "<null>");
}

// The limit of 20 counts within one thread: of m0 to m29 in T, m10 to m29 stay. The message in T2
// has the lowest time, -1, and would be the first to go if threads shared a limit. It is saved
// first so that it is present when T is trimmed.
TEST_F(QZDraftAndMessagesTest, MessagesAreTrimmedPerThreadAndUnsentVoiceKeepsItsFile) {
  auto& dao = *daos().dmMessageDAO();
  auto message = [&](const std::string& id, double at) {
    auto m = QZDMMessage::init();
    m->messageId = id;
    m->createdAt = at;
    m->sender = QZUser::init();
    m->sender->userId = uid("sender");
    return m;
  };
  QZDMMessageDAO::Messages thirty;
  for (int i = 0; i < 30; ++i) thirty.push_back(message("m" + std::to_string(i), i));
  inDb([&](Database& db) {
    dao.saveDMMessagesThreadIdDatabaseRollback({message("other", -1)}, std::string("T2"), db, nullptr);
    dao.saveDMMessagesThreadIdDatabaseRollback(thirty, std::string("T"), db, nullptr);
    auto page = dao.queryDMMessagesWithThreadIdLimitDatabase(std::string("T"), 20, db);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->size(), 20u);
    EXPECT_EQ((*page)[0]->messageId, "m29");
    ASSERT_TRUE((*page)[0]->sender);
    EXPECT_EQ(dao.queryLatestDMMessageIdWithThreadIdDatabase(std::string("T"), db), "m29");
    EXPECT_TRUE(dao.isExistsDMMessageWithIdDatabase(std::string("other"), db));
  });
  EXPECT_EQ(number("SELECT count(*) FROM dm_thread_messages WHERE thread_id='T'"), 20);

  // The time 50 puts the voice message ahead of the picture at 40, and the checks on (*unsent)[0]
  // and [1] rely on that order.
  auto voice = message("v", 50);
  voice->threadId = "T";
  voice->message = "语音";
  voice->extraSourceMask = QZDMMessage::kMaskAttachments;
  auto amr = QZAttachment::init();
  amr->fileId = "a";
  amr->objectId = "v";
  amr->filename = "voice.amr";
  amr->url = "/tmp/voice.amr";
  voice->attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(1, amr);
  auto picture = message("p", 40);
  picture->threadId = "T";
  picture->message = "分享图片";
  auto pic = QZImageSource::init();
  pic->thumbnail = "/tmp/pic.jpg";
  picture->compositeImageSource = QZCompositeImageSource::initWithImageSources({pic});
  inDb([&](Database& db) {
    dao.saveUnsendDMMessagesDatabaseRollback({voice, picture}, db, nullptr);
    auto unsent = dao.queryUnsendDMMessagesWithThreadIdDatabase(std::string("T"), db);
    ASSERT_TRUE(unsent);
    ASSERT_EQ(unsent->size(), 2u);
    auto& v = (*unsent)[0];
    // The test leaves messageState alone; 2 is what a message has once it is read from the unsent
    // table.
    EXPECT_EQ(v->messageState, 2);
    ASSERT_TRUE(v->attachments);
    ASSERT_EQ(v->attachments->size(), 1u);
    EXPECT_EQ(v->attachments->front()->url, "/tmp/voice.amr");
    auto& p = (*unsent)[1];
    ASSERT_TRUE(p->compositeImageSource);
    // Just the thumbnail path was set before saving, and it comes back as the path of the
    // original.
    EXPECT_EQ(p->compositeImageSource->firstImageSource()->original, "/tmp/pic.jpg");
    EXPECT_TRUE(dao.hasUnsendMessageInDatabase(db));
    EXPECT_EQ(dao.queryAllThreadIdInUnsendDMMessageTableOfDatabase(db), std::vector<std::string>{"T"});
    // After the move T has an empty list, not a missing one. The voice message is then removed by
    // its file path and the remaining picture by its new thread, which empties the table.
    dao.updateUnsendDMMessagesWithThreadIdToNewThreadDatabase(std::string("T"), std::string("T9"), db);
    EXPECT_TRUE(dao.queryUnsendDMMessagesWithThreadIdDatabase(std::string("T"), db)->empty());
    EXPECT_TRUE(dao.removeUnsendDMMessageWithFilePathDatabase(std::string("/tmp/voice.amr"), db));
    EXPECT_TRUE(dao.removeUnsendDMMessageWithThreadIdDatabase(std::string("T9"), db));
    EXPECT_FALSE(dao.hasUnsendMessageInDatabase(db));
  });
  EXPECT_EQ(text("SELECT file_path FROM unsend_messages"), "<none>");
}

}  // namespace
