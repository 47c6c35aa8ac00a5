/*
 * Builds drafts in different kinds and checks the defaults, derived values and statuses they
 * produce. A draft is filled through its public fields, then asked for a mask, a row height or a
 * status ready for sending. Some of those calls also change the draft: realMask() rewrites mask,
 * resetUploadFlag() empties the uploaded list, and sending a video sets videoPath.
 */
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "support/PlatformTest.h"

#include <fstream>
#include <set>

class QZDraftTest : public PlatformTest {};

TEST_F(QZDraftTest, NewDraftDefaultsAndUniqueIds) {
  // The user id has to be set before init(), since the new draft takes its authorId from it.
  QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::string("me"));
  auto d = QZDraft::init();
  EXPECT_EQ(d->type, 0xFFFFFFFFu);
  EXPECT_EQ(d->uploadIndex, -1);
  EXPECT_EQ(d->mask, 0u);
  EXPECT_EQ(d->authorId, "me");
  int id = d->draftId();
  EXPECT_LT(id, 0);
  EXPECT_EQ(d->draftId(), id);

  // Drafts made in the same second still get ids of their own.
  std::set<int> ids;
  for (int i = 0; i < 50; ++i) {
    int next = QZDraft::draftWithType(1)->draftId();
    EXPECT_LT(next, 0);
    ids.insert(next);
  }
  EXPECT_EQ(ids.size(), 50u);
  EXPECT_FALSE(ids.count(id));
}

TEST_F(QZDraftTest, DraftMaskAndUploadFlags) {
  auto d = QZDraft::initWithType(1);
  // The 6 set by hand does not survive: realMask() works the value out from the draft's content
  // and stores it back, so an empty draft ends with 0.
  d->mask = 6;
  EXPECT_EQ(d->realMask(), 0u);
  EXPECT_EQ(d->mask, 0u);
  d->assetURLs = {"a", "b", "c"};
  EXPECT_EQ(d->realMask(), 1u);
  EXPECT_TRUE(d->hasImages());
  d->address = "";
  EXPECT_FALSE(d->hasLoationInfo());
  EXPECT_FALSE(d->imageAttachmentAsJPEGData());

  // This pointer is held across the reset to show that the list is emptied in place and not
  // replaced.
  auto list = d->uploadedImages();
  list->push_back("x");
  d->uploadIndex = 2;
  d->resetUploadFlag();
  EXPECT_EQ(d->uploadedImages(), list);
  EXPECT_TRUE(list->empty());
  EXPECT_EQ(d->uploadIndex, -1);
}

TEST_F(QZDraftTest, DraftRowHeight) {
  auto d = QZDraft::initWithType(3);
  d->content = "text";
  d->commentForStatusId = "s";
  d->groupId = "g";
  d->originalStatusContent = std::string(60, 'a');
  float h = d->getRowHeight();
  EXPECT_GT(h, 46 + 30 + 20);
  EXPECT_EQ(d->getRowHeight(), h);
  EXPECT_EQ(d->textBoundsByType(0).x, 18);
  EXPECT_EQ(d->textBoundsByType(1).y, d->textBoundsByType(0).height + 46);
}

TEST_F(QZDraftTest, SendingStatusKinds) {
  struct Case {
    unsigned kind;
    bool group;
    unsigned type;
  } cases[] = {{1, false, 1}, {1, true, 20}, {3, false, 30}, {4, true, 30}, {2, true, 1024}, {5, false, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    auto d = QZDraft::initWithType(c.kind);
    if (c.group) d->groupId = "g";
    d->content = "hello";
    d->commentForStatusId = "s1";
    d->forwardedStatusId = "f1";
    if (c.kind == 4) d->commentForCommentId = "c1";
    d->coordinate = {31.25, 121.5};
    d->address = "Shanghai";
    auto s = d->sendingStatusVideoPath(std::nullopt, std::nullopt);
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->latitude, 31.25f);
    EXPECT_FLOAT_EQ(s->longitude, 121.5f);
    EXPECT_EQ(s->address, "Shanghai");
    EXPECT_EQ(s->createdAt, s->updatedAt);
    EXPECT_EQ(s->type, c.type);
    EXPECT_EQ(s->statusId, std::to_string(d->draftId()));
    EXPECT_EQ(s->text, "hello");
    EXPECT_EQ(s->sendingState, 2u);
    EXPECT_EQ(s->source, "iPhone客户端");
    if (c.kind == 2) {
      EXPECT_EQ(s->forwardedStatus->statusId, "f1");
    }
    if (c.kind == 3 || c.kind == 4) {
      auto comment = std::dynamic_pointer_cast<QZCommentStatus>(s);
      ASSERT_TRUE(comment);
      // Kind 4 answers the comment, kind 3 the status, though both ids are set on a kind 4 draft.
      EXPECT_EQ(comment->replyStatusId, c.kind == 4 ? "c1" : "s1");
      EXPECT_EQ(comment->status != nullptr, c.kind == 4);
    }
  }

  auto d = QZDraft::initWithType(1);
  std::string video = appHome() + "/v.mp4";
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // draft reads them.
  std::ofstream(video, std::ios::binary) << "abc";
  auto s = d->sendingStatusVideoPath(std::nullopt, video);
  ASSERT_TRUE(s->attachments);
  EXPECT_EQ(s->extraSourceMask, 2u);
  EXPECT_EQ(s->attachments->front()->objectId, *s->statusId);
  ASSERT_TRUE(d->videoPath);
  EXPECT_NE(d->videoPath->find(s->attachments->front()->filename), std::string::npos);
  // A missing video file still yields a status, only without attachments.
  EXPECT_FALSE(QZDraft::initWithType(1)->sendingStatusVideoPath(std::nullopt, appHome() + "/none")->attachments);
}
