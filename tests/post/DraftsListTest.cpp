// The drafts list: the drafts not being sent, newest first; kinds and
// quotes; one editor per draft; deletions and their notices; a draft left
// marked sending by a post that runs nowhere shows again.
#include "PostFixture.h"

#include "dazarur_common/Classes/Database/DAO/QZDraftDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "feed/screens/DraftTableViewCell.h"
#include "feed/screens/DraftViewController.h"
#include "media/QZStatusUploadTask.h"
#include "media/QZUploadTaskHelper.h"
#include "support/FakeMicroblogStatusRoutes.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "support/Snapshot.h"

#include <string>

namespace post {
namespace {

// Adds two helpers to the post fixture: one puts drafts straight into the database, the other
// opens the list on them.
class DraftsListTest : public PostTest {
 protected:
  // The age is in seconds before now, so a larger one means an older draft: 300 sorts below 10.
  // Setting sending to true stores the mark without starting a post.
  std::shared_ptr<QZDraft> store(const std::string& content, unsigned type = QZDraft::kNewStatus, double age = 0,
                                 bool sending = false) {
    auto d = QZDraft::initWithType(type);
    d->content = content;
    d->creationDate = platform::Date(platform::Date::now().timeIntervalSince1970() - age);
    d->sending = sending;
    // The block holds the draft by shared pointer, so it stays alive for as long as the block
    // does.
    QZDatabaseHelper::inDatabaseCompletionBlock(
        [d](platform::db::Database& db) -> std::any {
          return QZDudizDAOManager::globalDudizDAOManager().draftDAO()->saveDraftDatabase(d, db);
        },
        nullptr);
    return d;
  }
  std::shared_ptr<DraftViewController> openList() {
    auto list = DraftViewController::init();
    nav->pushViewControllerAnimated(list, false);
    // Pumps the loop so the list can load its drafts before a test reads them.
    runFor(0.3);
    return list;
  }
};

TEST_F(DraftsListTest, ListsTheDraftsNotBeingSentNewestFirst) {
  auto empty = openList();
  EXPECT_EQ(empty->title(), "草稿箱");
  ASSERT_TRUE(empty->drafts());
  EXPECT_TRUE(empty->drafts()->empty());
  EXPECT_FALSE(empty->isEmptyEnabled());
  empty->emptyBtnTapped();  // nothing to empty: no question
  EXPECT_FALSE(empty->currentAlert());
  // The next openList builds a new list, which loads the drafts stored from here on.
  nav->popViewControllerAnimated(false);

  store("最早的", QZDraft::kNewStatus, 300);
  store("最新的", QZDraft::kNewStatus, 10);
  // One whose post is running (held by the server): it is being sent.
  platform::testing::FakeMicroblogStatusRoutes::setStatusUpdateStall(*microblog_, true);
  auto sending = store("发送中的", QZDraft::kNewStatus, 5);
  auto status = sending->sendingStatusVideoPath(std::nullopt, std::nullopt);
  QZUploadTaskHelper::shareUploadTaskHelper()->handleTaskEntityId(QZStatusUploadTask::taskByDraftStatus(sending, status),
                                                                  status->statusId);
  // The stall was set before the task was handed over, so the post cannot finish early. Once the
  // server holds an update, the draft is certain to be in the middle of its post when the list
  // opens.
  ASSERT_TRUE(runUntil([&] { return platform::testing::FakeMicroblogStatusRoutes::statusUpdateStalls(*microblog_) > 0; }, 10));
  auto list = openList();
  ASSERT_TRUE(list->drafts());
  // Three drafts are stored, aged 300, 10 and 5 seconds. The newest is the one being sent and is
  // left out, so the one aged 10 comes first.
  ASSERT_EQ(list->drafts()->size(), 2u);
  EXPECT_EQ((*list->drafts())[0]->content, "最新的");
  EXPECT_EQ((*list->drafts())[1]->content, "最早的");
  EXPECT_TRUE(list->isEmptyEnabled());
  platform::testing::saveSnapshot(window, "drafts");
}

TEST_F(DraftsListTest, KindsAndQuotes) {
  struct Case {
    unsigned type;
    bool group;
    std::string kind;
  };
  // The group id can change the name of a type: type 1 reads 微博 without one and 小组微博 with one,
  // while type 2 reads 转发微博 even with one.
  for (const Case& c : {Case{1, false, "微博"}, Case{1, true, "小组微博"}, Case{2, true, "转发微博"},
                        Case{3, true, "小组回复"}, Case{4, false, "回复"}, Case{7, true, "小组"}}) {
    QZDraft d;
    d.type = c.type;
    if (c.group) d.groupId = "g1";
    EXPECT_EQ(DraftTableViewCell::draftTypeAsString(d), c.kind) << c.type;
  }
  const std::string sixty(60, 'x');
  // Sixty characters are the most that stay whole. One more, and the text is cut to 59 and gets
  // three dots, so a shortened quote is 62 long.
  EXPECT_EQ(DraftTableViewCell::quoteText(sixty), sixty);
  EXPECT_EQ(DraftTableViewCell::quoteText(sixty + "y"), std::string(59, 'x') + "...");
  std::string chinese;
  // Each of these characters takes three bytes in UTF-8. Counting bytes would cut the text after
  // about twenty of them; the limit has to count characters.
  for (int i = 0; i < 61; ++i) chinese += "字";
  std::string kept;
  for (int i = 0; i < 59; ++i) kept += "字";
  EXPECT_EQ(DraftTableViewCell::quoteText(chinese), kept + "...");

  auto comment = store("同意", QZDraft::kComment);
  comment->commentForStatusId = "p02-s1";
  comment->originalStatusContent = chinese;
  comment->groupId = "g1";
  comment->groupName = "产品组";
  auto cell = DraftTableViewCell::initWithReuseIdentifier(DraftTableViewCell::kIdentifier);
  comment->getRowHeight();
  cell->setDraft(comment);
  EXPECT_EQ(cell->draftTypeLabel()->text(), "小组回复");
  EXPECT_FALSE(cell->forwardContentLabel()->isHidden());
  EXPECT_EQ(cell->forwardContentLabel()->text(), kept + "...");
  EXPECT_EQ(cell->groupNameLabel()->text(), "来自小组: 产品组");
}

TEST_F(DraftsListTest, ADoubleTapOpensOneEditorAndSavingRefreshesTheRow) {
  store("草稿一");
  auto list = openList();
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 0});
  // The second tap comes before the loop has run, so the first editor is not on screen yet. The
  // list itself has to remember that this draft is already being opened.
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 0});
  ASSERT_TRUE(runUntil([&] { return list->presentedViewController() != nullptr; }, 5));
  runFor(1.0);  // the presentation's animation
  auto presented = std::dynamic_pointer_cast<platform::ui::NavigationController>(list->presentedViewController());
  ASSERT_TRUE(presented);
  auto editor = std::dynamic_pointer_cast<PostViewController>(presented->topViewController());
  ASSERT_TRUE(editor);
  // A second editor would have been presented on top of the first.
  EXPECT_FALSE(presented->presentedViewController());
  EXPECT_EQ(editor->draftViewController(), list);
  // Leaving an editor from the list always offers to save, even with no text.
  editor->textView()->setText("");
  editor->cancelPostStatus();
  ASSERT_TRUE(editor->currentSheet());
  editor->currentSheet()->tapButtonAtIndex(1);  // "不保存": the draft is free again
  ASSERT_TRUE(runUntil([&] { return list->presentedViewController() == nullptr; }, 5));
  // The property may be unset as well as false, so its type is checked before it is read as a
  // bool. A mark left at true would keep the draft from being opened again.
  auto blocked = (*list->drafts())[0]->propertyForKey(DraftViewController::kBlockedKey);
  EXPECT_FALSE(blocked.is_boolean() && blocked.get<bool>());
}

TEST_F(DraftsListTest, DeletingThreePostsThreeNoticesWithOneTwoAndThreePlaceholders) {
  // Ages 30, 20 and 10 put the list in the order c, b, a.
  auto a = store("一", 1, 30), b = store("二", 1, 20), c = store("三", 1, 10);
  auto list = openList();
  std::vector<Value> notices;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, DraftViewController::kStatusShouldDeletedNotification, {},
      [&](const platform::Notification& n) { notices.push_back(n.userInfo); });
  // "CANCEL" keeps the draft.
  list->emptyBtnTapped();
  ASSERT_TRUE(list->currentAlert());
  // Button 1 is the cancel and button 0 confirms, so a mix-up of the two would delete everything
  // here.
  list->alertViewClickedButtonAtIndex(*list->currentAlert(), 1);
  EXPECT_EQ(list->drafts()->size(), 3u);
  list->emptyBtnTapped();
  list->alertViewClickedButtonAtIndex(*list->currentAlert(), 0);
  // The observer writes to the local notices by reference, so it must be gone before the test
  // returns.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  ASSERT_EQ(notices.size(), 3u);
  // The notices grow: the first holds one entry, the second two, the third three. The last one
  // starts with c and ends with a, which is the list's own order.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(notices[i]["status"].size(), i + 1);
  EXPECT_EQ(notices[2]["status"][0], Value(std::to_string(c->draftId())));
  EXPECT_EQ(notices[2]["status"][2], Value(std::to_string(a->draftId())));
  EXPECT_TRUE(list->drafts()->empty());
  EXPECT_FALSE(list->isEmptyEnabled());
  // The rows must be gone from the database too, not just from the list.
  EXPECT_TRUE(storedDrafts().empty());
}

TEST_F(DraftsListTest, ADraftLeftSendingWithoutARunningPostShowsAgain) {
  // Stored with the sending mark but with no upload task, as after an interrupted post. The mark
  // alone must not hide a draft; a running task does.
  auto stale = store("断电前发送的", QZDraft::kNewStatus, 5, true);
  auto list = openList();
  ASSERT_EQ(list->drafts()->size(), 1u);
  EXPECT_EQ((*list->drafts())[0]->draftId(), stale->draftId());
  // The mark is cleared on the listed draft, not merely ignored for showing it.
  EXPECT_FALSE((*list->drafts())[0]->isSending());
}

}  // namespace
}  // namespace post
