// Status, comment, forward and sign-in share uploads: their classes,
// actions and parameters, and whole posts against the fake server,
// including failures in the middle and what the user does next.
#include "UploadsFixture.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "media/QZCommentUploadTask.h"
#include "media/QZDocumentUploadTask.h"
#include "media/QZForwardStatusUploadTask.h"
#include "media/QZImageUploadTask.h"
#include "media/QZNormalStatusUploadTask.h"
#include "media/QZSignShareUploadTask.h"
#include "media/QZUploadTaskHelper.h"
#include "media/QZVideoUploadTask.h"
#include "platform/ui/Application.h"
#include "support/MainLoopWatch.h"

#include <algorithm>
#include <map>

namespace uploads {
namespace {

using StatusUploadTestParams = std::map<std::string, std::string>;

// The parameters of a task's request as an ordered map, so that tests can compare them whole. A
// task without a query gives an empty map.
StatusUploadTestParams statusUploadParams(const std::shared_ptr<QZStatusUploadTask>& task) {
  auto q = task->query();
  return q ? StatusUploadTestParams(q->genericParameters().begin(), q->genericParameters().end()) : StatusUploadTestParams();
}

// True when `wanted` appears in `all` in this order (others may lie between).
bool statusUploadInOrder(const std::vector<std::string>& all, const std::vector<std::string>& wanted) {
  // Counts how many of the wanted messages have been met so far. It moves on only at a match, so a
  // text wanted twice has to occur twice, and an empty wanted list is always satisfied.
  size_t at = 0;
  for (const auto& m : all)
    if (at < wanted.size() && m == wanted[at]) ++at;
  return at == wanted.size();
}

// Stays at -1 when there is no queue or the query did not run, so a database that cannot be
// reached is not mistaken for a table without the row.
long long statusRowsWithId(const std::string& id) {
  long long n = -1;
  auto q = QZDBManager::sharedDBManager().databaseQueue();
  if (q)
    (void)q->inDatabase([&](platform::db::Database& db) {
      n = db.longLongForQuery("SELECT COUNT(*) FROM statuses_v2 WHERE id = ?", {id});
    });
  return n;
}

// Checks how taskByDraftStatus picks the class, without starting anything. Types 30, 1024 and 5
// have classes of their own; 1 and 7 both become normal posts. A group id changes the path of each
// kind except the sign-in share, which uses one path for both.
TEST(StatusUploadClassTest, TheClassAndActionFollowTheStatusTypeAndGroup) {
  struct Case {
    unsigned type;
    const char* kind;
    const char* plain;
    const char* group;
  };
  const Case cases[] = {
      {30, "comment", "/statuses/:comment", "/group/statuses/:comment"},
      {1024, "forward", "/statuses/:repost", "/group/statuses/:repost"},
      {5, "signshare", "/statuses/:sharesignin", "/statuses/:sharesignin"},
      {1, "normal", "/statuses/:update", "/group/statuses/:update"},
      {7, "normal", "/statuses/:update", "/group/statuses/:update"},
  };
  for (const auto& k : cases) {
    for (bool group : {false, true}) {
      SCOPED_TRACE(std::to_string(k.type) + (group ? " in a group" : ""));
      auto s = QZStatus::init();
      s->type = k.type;
      s->text = "x";
      if (group) s->groupId = "mg01";
      auto task = QZStatusUploadTask::taskByDraftStatus(nullptr, s);
      // The first cast that succeeds names the kind, so a class derived from another one here
      // would have to be asked for before its base.
      const std::string kind = std::dynamic_pointer_cast<QZSignShareUploadTask>(task)        ? "signshare"
                               : std::dynamic_pointer_cast<QZCommentUploadTask>(task)        ? "comment"
                               : std::dynamic_pointer_cast<QZForwardStatusUploadTask>(task)  ? "forward"
                               : std::dynamic_pointer_cast<QZNormalStatusUploadTask>(task)   ? "normal"
                                                                                             : "?";
      EXPECT_EQ(kind, k.kind);
      EXPECT_EQ(task->actionPath(), group ? k.group : k.plain);
      EXPECT_EQ(task->entity(), s);
      // None of these posts has pictures or attachments, so nothing has to go up before the post
      // itself.
      EXPECT_EQ(task->dependency(), nullptr);
    }
  }
}

TEST(StatusUploadClassTest, TheParametersOfEachKindOfPost) {
  // Status and draft are given as functions, so each case builds fresh objects only when its turn
  // comes and no case can alter another's.
  struct Case {
    const char* name;
    std::function<std::shared_ptr<QZStatus>()> status;
    std::function<std::shared_ptr<QZDraft>()> draft;
    StatusUploadTestParams expected;
  };
  // Returns a function that makes the draft, to match the table's column. The second argument
  // becomes the request's "foward" for a comment and "is_comment" for a forward.
  auto draftOf = [](unsigned type, bool extra) {
    return [type, extra] {
      auto d = QZDraft::initWithType(type);
      d->doExtraCommentOrForward = extra;
      return d;
    };
  };
  auto plain = [](const char* text) {
    return [text] {
      auto s = QZStatus::init();
      s->type = 1;
      s->text = text;
      return s;
    };
  };
  const Case cases[] = {
      {"text only", plain("你好"), [] { return nullptr; }, {{"status", "你好"}}},
      {"place and group",
       [] {
         auto s = QZStatus::init();
         s->type = 1;
         s->text = "现场";
         s->groupId = "mg01";
         s->address = "上海";
         s->latitude = 31.25f;
         s->longitude = 121.5f;
         return s;
       },
       [] { return nullptr; },
       {{"status", "现场"}, {"group_id", "mg01"}, {"lat", "31.250000"}, {"long", "121.500000"}, {"address", "上海"}}},
      {"a reply to a comment",
       [] {
         // A reply names two things: the status the discussion belongs to goes as "id" and the
         // comment being answered as "cid". Here they are s1, from the nested status, and c3, from
         // replyStatusId.
         auto s = QZStatus::make<QZCommentStatus>();
         s->type = 30;
         s->text = "同意";
         s->replyStatusId = "c3";
         s->status = QZStatus::init();
         s->status->statusId = "s1";
         return std::static_pointer_cast<QZStatus>(s);
       },
       draftOf(4, true),
       {{"comment_ori", "0"}, {"comment", "同意"}, {"foward", "true"}, {"id", "s1"}, {"cid", "c3"}}},
      {"a comment on a status",
       [] {
         // Without a nested status, replyStatusId is the commented status itself, so s7 goes as
         // "id" and there is no "cid".
         auto s = QZStatus::make<QZCommentStatus>();
         s->type = 30;
         s->text = "好";
         s->replyStatusId = "s7";
         return std::static_pointer_cast<QZStatus>(s);
       },
       draftOf(3, false), {{"comment_ori", "0"}, {"comment", "好"}, {"foward", "false"}, {"id", "s7"}}},
      {"a forward that also comments",
       [] {
         auto s = QZStatus::init();
         s->type = 1024;
         s->text = "转发";
         // The id sent is that of the forwarded status; the new status has none to give.
         s->forwardedStatus = QZStatus::init();
         s->forwardedStatus->statusId = "s9";
         return s;
       },
       draftOf(2, true), {{"is_comment", "1"}, {"status", "转发"}, {"id", "s9"}}},
      {"a sign-in share", [] {
         auto s = QZStatus::init();
         s->type = 5;
         s->text = "签到";
         return s;
       }, draftOf(5, false), {{"status", "签到"}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto task = QZStatusUploadTask::taskByDraftStatus(k.draft(), k.status());
    // The whole map is compared, so a parameter that does not belong to this kind of post fails
    // the case just as a missing one does.
    EXPECT_EQ(statusUploadParams(task), k.expected);
  }
}

// The tree is built but never started; the ids are set by hand. This shows how the post's file ids
// are put together from the tasks below it, and in which order.
TEST(StatusUploadClassTest, AVideoWithItsCoverSendsTheVideoIdBeforeTheCoverId) {
  auto s = QZStatus::init();
  s->type = 1;
  s->text = "视频";
  s->extraSourceMask = QZStatus::kHasPictures | QZStatus::kHasAttachmentsOrVideo;
  auto video = QZAttachment::init();
  video->filename = "clip.mp4";
  s->attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(1, video);
  s->compositeImageSource = QZCompositeImageSource::initWithImageSources({QZImageSource::init()});
  auto task = QZStatusUploadTask::taskByDraftStatus(nullptr, s);
  // The status task depends on a container. Its two sub-tasks stand for the video and the cover,
  // and each wraps the leaf that does the upload, which is why leafOf goes down one level further.
  auto container = std::dynamic_pointer_cast<QZDocumentUploadTask>(task->dependency());
  ASSERT_TRUE(container && container->subTasks());
  ASSERT_EQ(container->subTasks()->size(), 2u);
  auto leafOf = [&](size_t i) {
    return std::dynamic_pointer_cast<QZDocumentUploadTask>((*(*container->subTasks())[i]->subTasks())[0]);
  };
  EXPECT_TRUE(std::dynamic_pointer_cast<QZVideoUploadTask>(leafOf(0)));
  EXPECT_TRUE(std::dynamic_pointer_cast<QZVideoCoverUploadTask>(leafOf(1)));
  leafOf(0)->setFetchedFileId(std::string("v1"));
  // The container gives no partial list: with v1 known and the cover still open its id is empty,
  // so a post cannot go out with only some of its files.
  EXPECT_EQ(container->fetchedFileId(), "");  // the cover has no id yet
  leafOf(1)->setFetchedFileId(std::string("c1"));
  // The ids follow the order of the sub-tasks. The video comes first and the cover second, which
  // gives "v1,c1".
  EXPECT_EQ(statusUploadParams(task)["fileids"], "v1,c1");

  // Attachments already on the server go as preset ids, without progress.
  auto withFiles = QZStatus::init();
  withFiles->type = 1;
  withFiles->extraSourceMask = 0;
  auto a = QZAttachment::init(), b = QZAttachment::init();
  a->fileId = "d1";
  b->fileId = "d2";
  withFiles->attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(
      std::vector<std::shared_ptr<QZAttachment>>{a, b});
  auto t2 = QZStatusUploadTask::taskByDraftStatus(nullptr, withFiles);
  auto c2 = std::dynamic_pointer_cast<QZDocumentUploadTask>(t2->dependency());
  ASSERT_TRUE(c2);
  // The ids are there before anything has run, since both attachments brought theirs along.
  EXPECT_EQ(c2->fetchedFileId(), "d1,d2");
  // Pictures flagged but none there: no dependency, the post goes at once.
  auto empty = QZStatus::init();
  empty->extraSourceMask = QZStatus::kHasPictures;
  empty->compositeImageSource = QZCompositeImageSource::init();
  EXPECT_EQ(QZStatusUploadTask::taskByDraftStatus(nullptr, empty)->dependency(), nullptr);
}

// Whole posts through the shared pool. The base fixture supplies the fake server, its switches and
// the record of requests; a test hands a task to the pool, waits until it ends, and compares
// requests, overlay messages, stored draft and status rows.
class StatusUploadTest : public UploadsTest {
 protected:
  std::shared_ptr<QZUploadTaskHelper> pool() { return QZUploadTaskHelper::shareUploadTaskHelper(); }
  // A post whose second picture never went up: nothing posted, the failure
  // shown once, the draft kept for a resend, only the first file on the
  // server and the pool empty.
  void expectFailedWithOnlyTheFirstFileUp(const QZUploadTask& task, int draftId) {
    EXPECT_TRUE(task.isFailed());
    EXPECT_TRUE(requestsTo("statuses/update.json").empty());
    EXPECT_EQ(overlayCount("×  微博发送失败，已经保存到草稿箱。"), 1);
    // An ASSERT in a helper leaves only the helper, so the calling test would go on after a
    // missing draft; the check still protects the dereference below.
    auto kept = storedDraft(draftId);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->sending);
    EXPECT_EQ(serverUploadCount(), 1u);
    EXPECT_TRUE(pool()->taskPool().empty());
  }
};

TEST_F(StatusUploadTest, ThreePicturesGoUpThenTheStatusWithProgressOnTheOverlay) {
  auto post = picturePost("三张图的动态", 3);
  auto task = QZStatusUploadTask::taskByDraftStatus(post.draft, post.status);
  int onPosting = 0;
  // The callback uses local variables by reference, so the observer is removed as soon as the task
  // has ended.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, QZStatusUploadTask::kStatusOnPostingNotification, {}, [&](const platform::Notification& n) {
        auto notice = QZUploadNotice::of(n);
        EXPECT_TRUE(notice && notice->entity == post.status);
        ++onPosting;
      });
  module_entry::MainLoopWatch watch;
  pool()->handleTaskEntityId(task, post.status->statusId);
  // These checks come before the run loop is driven: the pool entry, the sending state 2 and the
  // draft's sending mark must be there as soon as the task is handed over.
  EXPECT_TRUE(pool()->isTaskOnRunning(post.status->statusId));
  EXPECT_EQ(post.status->sendingState, 2u);
  auto sending = storedDraft(post.draft->draftId());
  ASSERT_TRUE(sending);
  EXPECT_TRUE(sending->sending);
  ASSERT_TRUE(runUntilEnded(task));
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_TRUE(watch.longestTurnWithin(20));

  ASSERT_TRUE(task->isSuccess());
  // The notice comes once for the whole post, not once for each picture.
  EXPECT_EQ(onPosting, 1);
  // Each finished picture moves the progress by a third, cut down to whole percent: 1 of 3 gives
  // 33, 2 of 3 gives 66 and 3 of 3 gives 100. Other messages may lie between these.
  EXPECT_TRUE(statusUploadInOrder(overlayMessages(), {"↑  微博发送中…", "图片上传33%", "图片上传66%", "图片上传100%",
                                                      "√  微博发送成功"}))
      << ::testing::PrintToString(overlayMessages());
  EXPECT_EQ(requestsTo("multipart/upload.json").size(), 3u);
  ASSERT_EQ(requestsTo("statuses/update.json").size(), 1u);
  // The ids appear in the order of the pictures in the post, which decides their order in the
  // published status.
  EXPECT_EQ(requestsTo("statuses/update.json")[0].formValue("fileids"), "f1,f2,f3");
  // The draft is needed only for a resend, so success removes it, and the status leaves the pool.
  EXPECT_EQ(storedDraft(post.draft->draftId()), nullptr);
  EXPECT_FALSE(pool()->isTaskOnRunning(post.status->statusId));
  // The returned status reads its pictures from the server's addresses,
  // which the uploads linked to the local copies.
  auto fetched = task->fetchedStatus();
  ASSERT_TRUE(fetched && fetched->compositeImageSource);
  EXPECT_EQ(fetched->sendingState, 3u);
  ASSERT_EQ(fetched->compositeImageSource->imageSources()->size(), 3u);
  auto cache = QZCache::sharedCache();
  // Each server address must already have a cached picture in its own size, so showing the new
  // status needs no download of what was just uploaded.
  for (const auto& picture : *fetched->compositeImageSource->imageSources()) {
    EXPECT_EQ(picture->thumbnail.rfind(microblog_->baseURL() + "/microblog/filesvr/", 0), 0u) << picture->thumbnail;
    EXPECT_TRUE(cache->hasImageForURLImageType(picture->thumbnail, QZCacheImageTypeThumbnail));
    EXPECT_TRUE(cache->hasImageForURLImageType(picture->middle, QZCacheImageTypeMiddle));
    EXPECT_TRUE(cache->hasImageForURLImageType(picture->original, QZCacheImageTypePreview));
    EXPECT_TRUE(cache->hasImageForURLImageType(picture->original, QZCacheImageTypeBlurredPreview));
  }
  // Counted under the id the server gave, which is the one the status has after it was posted.
  EXPECT_EQ(statusRowsWithId(*fetched->statusId), 1);
  EXPECT_EQ(serverStatusesWithText("三张图的动态"), 1);
}

TEST_F(StatusUploadTest, TheSecondOfThreeUploadsFailsThenTheResendPostsOnce) {
  setSwitches({.failUpload = 2});
  auto post = picturePost("第二张失败", 3);
  auto task = QZStatusUploadTask::taskByDraftStatus(post.draft, post.status);
  pool()->handleTaskEntityId(task, post.status->statusId);
  ASSERT_TRUE(runUntilEnded(task));
  EXPECT_TRUE(task->isFailed());
  // The uploads run one after another and stop at the first failure: the first succeeds, the
  // second fails, the third is never tried.
  EXPECT_EQ(requestsTo("multipart/upload.json").size(), 2u);
  EXPECT_TRUE(requestsTo("statuses/update.json").empty());
  EXPECT_EQ(post.status->sendingState, 1u);
  auto kept = storedDraft(post.draft->draftId());
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->sending);
  EXPECT_EQ(overlayCount("×  微博发送失败，已经保存到草稿箱。"), 1);
  // The failed status stays in the table under its local id, so that it can still be found and
  // sent again.
  EXPECT_EQ(statusRowsWithId(*post.status->statusId), 1);

  // The resend: a new task for the status, which finds its draft; a second
  // tap meanwhile starts nothing.
  setSwitches({});
  // The draft is passed as null on purpose: the task has to find the stored one through the
  // status. That it did shows at the end, when the draft is gone.
  auto resend = QZStatusUploadTask::taskByDraftStatus(nullptr, post.status);
  pool()->handleTaskEntityId(resend, post.status->statusId);
  auto again = QZStatusUploadTask::taskByDraftStatus(nullptr, post.status);
  pool()->handleTaskEntityId(again, post.status->statusId);
  // The pool already runs a task under this id, so the second one is not started and stays ready.
  EXPECT_TRUE(again->isReady());
  ASSERT_TRUE(runUntilEnded(resend));
  EXPECT_TRUE(resend->isSuccess());
  EXPECT_EQ(serverStatusesWithText("第二张失败"), 1);
  // One post over both attempts, since the first one ended before it got that far.
  ASSERT_EQ(requestsTo("statuses/update.json").size(), 1u);
  EXPECT_EQ(platform::testing::commaList(*requestsTo("statuses/update.json")[0].formValue("fileids")).size(), 3u);
  EXPECT_EQ(storedDraft(post.draft->draftId()), nullptr);
}

// The same task tree is started again, in contrast to the resend with a new task. Sub-tasks that
// have succeeded keep their file ids and are not run a second time.
TEST_F(StatusUploadTest, RestartOfTheFailedTreeUploadsOnlyWhatIsMissingAndPostsOnce) {
  setSwitches({.failUpload = 2});
  auto post = picturePost("重新开始", 3);
  auto task = QZStatusUploadTask::taskByDraftStatus(post.draft, post.status);
  pool()->handleTaskEntityId(task, post.status->statusId);
  ASSERT_TRUE(runUntilEnded(task));
  ASSERT_TRUE(task->isFailed());
  setSwitches({});
  task->restart();
  // The task has already ended once as failed, so the wait is for success itself.
  ASSERT_TRUE(runUntil([&] { return task->isSuccess(); }, 15));
  // Two requests in the first run, one good and one failed, plus two after the restart for the
  // second and third picture. Uploading everything again would make five.
  EXPECT_EQ(requestsTo("multipart/upload.json").size(), 4u);
  EXPECT_EQ(serverStatusesWithText("重新开始"), 1);
  EXPECT_EQ(requestsTo("statuses/update.json")[0].formValue("fileids"), "f1,f2,f3");
}

TEST_F(StatusUploadTest, EnteringTheBackgroundDuringAnUploadFailsThePostOnce) {
  setSwitches({.stallUpload = 2});
  auto post = picturePost("进入后台", 3);
  auto task = QZStatusUploadTask::taskByDraftStatus(post.draft, post.status);
  int finishedTimes = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, QZUploadTask::kTaskFinishedNotification, {}, [&](const platform::Notification& n) {
        // Only finish notices for this very task are counted; those of its sub-tasks or for the
        // entity would blur the count.
        if (auto notice = QZUploadNotice::of(n); notice && notice->task == task) ++finishedTimes;
      });
  pool()->handleTaskEntityId(task, post.status->statusId);
  // The background notice must come while the second upload is under way. Sent earlier, it would
  // meet a different stage of the post.
  ASSERT_TRUE(runUntil([&] { return requestsTo("multipart/upload.json").size() == 2; }, 10));
  runFor(0.2);
  platform::NotificationCenter::defaultCenter().postNotification(platform::ui::kApplicationDidEnterBackgroundNotification);
  ASSERT_TRUE(runUntilEnded(task));
  runFor(0.3);  // the cancelled request's own answer changes nothing
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_EQ(finishedTimes, 1);
  // The stalled upload never finished: the server kept only the first file.
  expectFailedWithOnlyTheFirstFileUp(*task, post.draft->draftId());
}

TEST_F(StatusUploadTest, AStalledUploadThatTimesOutFailsThePostAndLeavesNoFile) {
  setSwitches({.stallUpload = 2});
  // The server never answers the second upload; a short time-out lets the
  // test see what the user would see after half a minute.
  QZRequestWrapper::setTimeOutSecondsForTesting(1.0);
  // The time-out holds for all requests, so the destructor sets it back even when an assertion
  // ends the test early.
  struct Restore {
    ~Restore() { QZRequestWrapper::setTimeOutSecondsForTesting(0); }
  } restore;
  auto post = picturePost("上传超时", 3);
  auto task = QZStatusUploadTask::taskByDraftStatus(post.draft, post.status);
  pool()->handleTaskEntityId(task, post.status->statusId);
  ASSERT_TRUE(runUntilEnded(task));
  EXPECT_EQ(requestsTo("multipart/upload.json").size(), 2u) << "nothing goes up after the failed picture";
  expectFailedWithOnlyTheFirstFileUp(*task, post.draft->draftId());
}

// The counterpart to the test with the stalled picture: once the status request itself is out, the
// server may already have accepted it. Failing the post then would invite a resend and a second
// copy.
TEST_F(StatusUploadTest, AStatusAlreadySentIsLeftToItsAnswerWhenTheAppGoesToTheBackground) {
  auto post = picturePost("已经发出", 0);
  auto answer = FakeServer::json({{"id", "p01-late"}, {"text", "已经发出"}, {"user", {{"id", "p01"}, {"name", "林晓明"}}}});
  // The delay keeps the request open long enough for the background notice to arrive before the
  // answer does.
  answer.delay = 1.0;
  answerNext("statuses/update.json", answer);
  auto task = QZStatusUploadTask::taskByDraftStatus(post.draft, post.status);
  pool()->handleTaskEntityId(task, post.status->statusId);
  ASSERT_TRUE(runUntil([&] { return requestsTo("statuses/update.json").size() == 1; }, 10));
  platform::NotificationCenter::defaultCenter().postNotification(platform::ui::kApplicationDidEnterBackgroundNotification);
  // Checked right after the notice, before the answer can have come: the task must still be
  // uploading and not have been failed.
  EXPECT_TRUE(task->isUploading());
  ASSERT_TRUE(runUntilEnded(task));
  EXPECT_TRUE(task->isSuccess());
  EXPECT_EQ(storedDraft(post.draft->draftId()), nullptr);
}

TEST_F(StatusUploadTest, CommentsForwardsAndSignInSharesStayOutOfTheStatusTable) {
  struct Case {
    unsigned draftType;
    bool kept, onPosting;
  };
  // The columns are the draft's type, whether the status gets a row, and whether the posting
  // notice is sent. Only type 1 gets a row. Types 3 and 4 send the notice without one, and types 2
  // and 5 do neither.
  const Case cases[] = {{1, true, true}, {2, false, false}, {3, false, true}, {4, false, true}, {5, false, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.draftType);
    auto post = picturePost("类型" + std::to_string(k.draftType), 0, k.draftType);
    int onPosting = 0;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QZStatusUploadTask::kStatusOnPostingNotification, {}, [&](const platform::Notification&) { ++onPosting; });
    auto task = QZStatusUploadTask::taskByDraftStatus(post.draft, post.status);
    // Called directly, without the pool, so only the preparation runs and no request is made. The
    // draft is marked as sending for each type.
    task->taskWillStart();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(statusRowsWithId(*post.status->statusId), k.kept ? 1 : 0);
    EXPECT_EQ(onPosting, k.onPosting ? 1 : 0);
    EXPECT_TRUE(storedDraft(post.draft->draftId())->sending);
  }
  // Without a draft and not standing for one: the status is kept.
  auto s = QZStatus::init();
  s->statusId = "p01-s77";
  s->text = "重发";
  auto task = QZStatusUploadTask::taskByDraftStatus(nullptr, s);
  EXPECT_EQ(task->draft(), nullptr);
  // With neither a draft nor a type that says otherwise, the status is treated as a post of its
  // own and gets its row.
  task->taskWillStart();
  EXPECT_EQ(statusRowsWithId("p01-s77"), 1);
}

TEST_F(StatusUploadTest, ACommentGoesOutWithItsOwnTextsAndIsNotStored) {
  auto draft = QZDraft::initWithType(3);
  draft->content = "评论一下";
  draft->commentForStatusId = "p02-s0";
  // The draft builds the status it stands for, so the comment's target reaches the request through
  // it: p02-s0 must arrive as "id".
  auto status = draft->sendingStatusVideoPath(std::nullopt, std::nullopt);
  auto task = QZStatusUploadTask::taskByDraftStatus(draft, status);
  pool()->handleTaskEntityId(task, status->statusId);
  ASSERT_TRUE(runUntilEnded(task));
  EXPECT_TRUE(task->isSuccess());
  EXPECT_TRUE(statusUploadInOrder(overlayMessages(), {"↑  回复发送中…", "√  回复发送成功"}));
  ASSERT_EQ(requestsTo("statuses/comment.json").size(), 1u);
  EXPECT_EQ(requestsTo("statuses/comment.json")[0].formValue("id"), "p02-s0");
  // A comment that succeeded leaves no row behind, so it cannot turn up in the list of statuses.
  EXPECT_EQ(statusRowsWithId(*status->statusId), 0);
}

// An answer that arrives is not yet a success. A file id must be a text that is not empty, and a
// posted status must be a JSON object; whatever else comes back has to end like a failed request,
// with status and draft kept for a resend.
TEST_F(StatusUploadTest, WrongAnswersFailThePostAndKeepStatusAndDraft) {
  struct Case {
    const char* name;
    const char* action;
    int pictures;
    FakeServer::Response answer;
  };
  // The body goes out as it is, still labelled as JSON, so cut or oddly typed answers reach the
  // parser.
  auto raw = [](const char* body, int code = 200) { return FakeServer::text(body, code, "application/json"); };
  // Cases about file ids use one picture, so the prepared answer meets its upload. Cases about the
  // status use none, so the post is the first request made.
  const Case cases[] = {
      {"a file id that is a list", "multipart/upload.json", 1, raw(R"({"result":["f1"]})")},
      {"a file id that is null", "multipart/upload.json", 1, raw(R"({"result":null})")},
      {"no file id", "multipart/upload.json", 1, raw(R"({"code":"40001"})")},
      {"a cut answer", "multipart/upload.json", 1, raw(R"({"result":)")},
      {"an empty file id", "multipart/upload.json", 1, raw(R"({"result":""})")},
      {"a status that is a number", "statuses/update.json", 0, raw("42")},
      {"a status that is a text", "statuses/update.json", 0, raw(R"("done")")},
      {"a cut status", "statuses/update.json", 0, raw(R"({"id":"x","te)")},
      {"a refusal", "statuses/update.json", 0, raw(R"({"code":"500","error":"busy"})", 500)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The answer is prepared before the task starts and is meant for the next request to that
    // action only.
    answerNext(k.action, k.answer);
    auto post = picturePost(std::string("错误的回答 ") + k.name, k.pictures);
    auto task = QZStatusUploadTask::taskByDraftStatus(post.draft, post.status);
    pool()->handleTaskEntityId(task, post.status->statusId);
    ASSERT_TRUE(runUntilEnded(task));
    EXPECT_TRUE(task->isFailed());
    EXPECT_EQ(post.status->sendingState, 1u);
    // Still counted under the local id, since no usable status came back to replace it.
    EXPECT_EQ(statusRowsWithId(*post.status->statusId), 1);
    auto kept = storedDraft(post.draft->draftId());
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->sending);
    // The loop shares one overlay, so the number of failure messages would grow from case to case;
    // the message on show belongs to this one.
    EXPECT_EQ(overlay()->currentMessage(), "×  微博发送失败，已经保存到草稿箱。");
  }
}

}  // namespace
}  // namespace uploads
