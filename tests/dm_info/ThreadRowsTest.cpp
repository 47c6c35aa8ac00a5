// The direct-message thread rows and their avatar tile: the summary line
// (own, a group's sender, sent, unsent sending and failed), the pin button's
// title, the unread badge, and the tile's one or four pictures.
#include "DMConversationFixture.h"

#include "dazarur_common/Classes/Internal/QZUploadTask.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZInbox.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Views/QZBadgeIndicatorView.h"
#include "feed/dm/DirectMessageCell.h"
#include "feed/dm/DirectMessageCellView.h"
#include "feed/dm/QZDMThreadAvatarRenderView.h"
#include "feed/dm/QZDMThreadAvatarView.h"
#include "foundation/NSDate+QZ_Additions.h"
#include "media/QZUploadTaskHelper.h"
#include "platform/core/Bundle.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/Snapshot.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace dmconv {
namespace {

using platform::ui::TableViewCellStyle;

// A voice message on its way: it stays uploading until the test ends it.
class HeldUploadTask : public QZUploadTask {
 public:
  // Returns at once without reporting success or failure, so nothing in the body ends the upload
  // that the unsent-voice test needs to see running.
  void main() override {}
};

// Rows are laid out by hand with no window, so a test can read labels and frames as soon as row()
// returns. The upload helper is shared beyond the single test, which is why the fixture cancels
// what it registered.
class ThreadRowsTest : public DMConversationTest {
 protected:
  void SetUp() override {
    DMConversationTest::SetUp();
    namespace fs = std::filesystem;
    // PROJECT_SOURCE_DIR must be set in the environment, because a path cannot be built from a
    // null pointer.
    const fs::path app = fs::path(std::getenv("PROJECT_SOURCE_DIR")) / "app/resources";
    // A picture missing from the source tree is skipped here, and a test that needs it checks for
    // it itself. Overwriting matters on a second run: without that option copy_file throws when
    // the target already exists.
    for (const char* name : {"default_tiny_user_avatar@2x.png", "common_img_new@2x.png"})
      if (fs::exists(app / name))
        fs::copy_file(app / name, fs::path(resourcesPath()) / name, fs::copy_options::overwrite_existing);
    // Comes after the copies, so that picture lookups made by the tests start from a bundle that
    // already has the files.
    platform::Bundle::resetForTesting();
  }
  void TearDown() override {
    // Tests that start no upload leave this null. The cancel comes before the base teardown, while
    // the fixture's surroundings are still in place.
    if (held) held->startCanceling();
    DMConversationTest::TearDown();
  }
  // Kept in the fixture rather than in the test body, so a failed ASSERT that leaves the test
  // early still gets the upload cancelled in TearDown.
  std::shared_ptr<QZUploadTask> held;
  static std::shared_ptr<QZDMThread> thread(const std::string& id, bool group, const std::string& subject) {
    auto t = QZDMThread::init();
    t->threadId = id;
    t->isPublic = group;
    t->subject = subject;
    // 100000 seconds before the time voice() uses. That is more than a day (86400), so the
    // formatted day shows which of the two times a row took.
    t->updatedAt = 1797300000;
    return t;
  }
  static std::shared_ptr<DirectMessageCell> row(const std::shared_ptr<QZDMThread>& t) {
    // The button starts with an empty title, so a title found on it later was put there by the
    // cell.
    auto pin = platform::ui::SwipeButtonCell::utilityButtonWithColorTitle(platform::ui::Color::grayColor(), "");
    auto cell = DirectMessageCell::initWithStyleReuseIdentifierContainingTableViewLeftUtilityButtonsRightUtilityButtons(
        TableViewCellStyle::Default, "DMThreadCell", nullptr, {}, {pin});
    cell->setFrame({0, 0, 320, 68});
    cell->setDmThread(t);
    // The outer pass runs first so the details view has its frame before it places its own labels.
    cell->layoutIfNeeded();
    cell->detailsView()->layoutIfNeeded();
    return cell;
  }
  static std::string summary(const std::shared_ptr<DirectMessageCell>& c) {
    return c->detailsView()->summaryLabel()->text();
  }
  // The text is left empty, so the wording a row shows for this message has to come from its
  // undelivered state and its .amr attachment. The threadId must equal the thread's, or the row
  // would not find the message as unsent.
  static std::shared_ptr<QZDMMessage> voice(const std::string& id, const std::string& threadId) {
    auto m = message(id, 1797400000, "p01", "");
    m->threadId = threadId;
    m->messageState = QZDMMessage::kStateUndelivered;
    auto a = std::make_shared<QZAttachment>();
    a->filename = "voice.amr";
    a->url = "file:///tmp/voice.amr";
    m->attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(std::vector{a});
    return m;
  }
  // Addresses are numbered from zero, so tileURLs(2)[1] ends in u1.png. The .invalid domain is
  // reserved and does not resolve, so no picture arrives from the network and a test decides what
  // lands on a tile.
  static std::vector<std::string> tileURLs(unsigned n) {
    std::vector<std::string> urls;
    for (unsigned i = 0; i < n; ++i) urls.push_back("http://pictures.invalid/u" + std::to_string(i) + ".png");
    return urls;
  }
  static unsigned shownTiles(const std::shared_ptr<QZDMThreadAvatarView>& v) {
    unsigned n = 0;
    // Counts by the hidden flag, not by the size of the list, since tiles that are not in use may
    // stay in the list.
    for (const auto& t : v->avatarRenderViews()) n += t->isHidden() ? 0 : 1;
    return n;
  }
};

TEST_F(ThreadRowsTest, TheSummaryNamesMeOrTheGroupsSenderOrSaysSent) {
  auto mine = thread("t201", false, "陈建国");
  // p01 stands for the reader. No latestSender is set, so the prefix comes from the id alone.
  mine->latestDMSenderId = "p01";
  mine->latestDMText = "好的";
  EXPECT_EQ(summary(row(mine)), "我: 好的");

  auto group = thread("t202", true, "版本发布小组");
  group->latestDMSenderId = "p02";
  group->latestDMText = "今晚发布";
  // The prefix is taken from this user object, while the row's title stays the thread's subject.
  group->latestSender = user("p02", "陈建国");
  auto groupRow = row(group);
  EXPECT_EQ(summary(groupRow), "陈建国: 今晚发布");
  EXPECT_EQ(groupRow->detailsView()->titleLabel()->text(), "版本发布小组");
  // With no unsent message in the thread, the date is the thread's own updatedAt.
  EXPECT_EQ(groupRow->detailsView()->lastDateLabel()->text(),
            NSDate_QZ_Additions::formatDayAndWeekSince1970(group->updatedAt));

  // A one-to-one thread does not name the other side; nothing at all says sent.
  auto pair = thread("t203", false, "王丽");
  pair->latestDMSenderId = "p03";
  pair->latestDMText = "收到";
  pair->latestSender = user("p03", "王丽");
  // The expected text keeps its leading space although no name stands before it.
  EXPECT_EQ(summary(row(pair)), " 收到");
  EXPECT_EQ(summary(row(thread("t204", false, "李娜"))), "发送成功");
  EXPECT_TRUE(row(pair)->detailsView()->failedImageView()->isHidden());
}

TEST_F(ThreadRowsTest, AnUnsentVoiceSaysSendingWhileItsTaskRunsAndFailedOtherwise) {
  auto t = thread("t205", false, "陈建国");
  t->latestDMSenderId = "p01";
  // A delivered text that the unsent voice message must push aside: neither row below shows it.
  t->latestDMText = "好的";
  storeUnsent(voice("local-voice-1", "t205"));
  // Without the stored message both rows would show the ordinary summary, so the test stops here
  // if storing failed.
  ASSERT_EQ(unsentIn("t205").size(), 1u);

  auto failed = row(t);
  EXPECT_EQ(summary(failed), "语音发送失败");
  EXPECT_FALSE(failed->detailsView()->failedImageView()->isHidden());
  const auto failedFrame = failed->detailsView()->summaryLabel()->frame();
  // The label has moved right of the edge, which leaves room for the failure icon.
  EXPECT_GT(failedFrame.x(), 0);
  // The date now follows the unsent message (1797400000) and not the thread's updatedAt
  // (1797300000).
  EXPECT_EQ(failed->detailsView()->lastDateLabel()->text(),
            NSDate_QZ_Additions::formatDayAndWeekSince1970(1797400000));

  held = std::make_shared<HeldUploadTask>();
  // The task is registered under the message's id, which ties the two together. It has to happen
  // before the next row is built, since the row picks its wording from whether that task is
  // running.
  QZUploadTaskHelper::shareUploadTaskHelper()->handleTaskEntityId(held, std::string("local-voice-1"));
  ASSERT_TRUE(QZUploadTaskHelper::shareUploadTaskHelper()->isTaskOnRunning(std::string("local-voice-1")));
  // Same thread and same stored message as the failed row; the running task is the one difference.
  auto sending = row(t);
  EXPECT_EQ(summary(sending), "语音发送中...");
  EXPECT_TRUE(sending->detailsView()->failedImageView()->isHidden());
  EXPECT_EQ(sending->detailsView()->summaryLabel()->frame().x(), 22);
  EXPECT_FALSE(platform::testing::saveSnapshot(sending, "sending-row").empty());
  EXPECT_FALSE(platform::testing::saveSnapshot(failed, "failed-row").empty());
}

TEST_F(ThreadRowsTest, ThePinButtonFollowsThePinAndTheBadgeTheUnreadCount) {
  auto t = thread("t206", true, "版本发布小组");
  t->isTop = true;
  t->setUnreadCount(3);
  auto cell = row(t);
  // Stops the test on an empty list, where calling front() would be undefined.
  ASSERT_EQ(cell->rightUtilityButtons().size(), 1u);
  EXPECT_EQ(cell->rightUtilityButtons().front()->titleForState(platform::ui::kControlStateNormal),
            std::string(DirectMessageCell::kUnpinTitle));
  EXPECT_FALSE(cell->badgeIndicatorView()->isHidden());
  EXPECT_EQ(cell->type(), DirectMessageCell::kTypeThread);
  t->isTop = false;
  t->setUnreadCount(0);
  // Changing the thread's fields does not by itself refresh a row that is already built. update()
  // reads them again, and the marked layout pass then settles what is shown.
  cell->update();
  cell->setNeedsLayout();
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->rightUtilityButtons().front()->titleForState(platform::ui::kControlStateNormal),
            std::string(DirectMessageCell::kPinTitle));
  // At zero both levels are checked: the indicator's own state and the view that holds it.
  EXPECT_FALSE(cell->badgeIndicatorView()->badgeIndicatorVisible());
  EXPECT_TRUE(cell->badgeIndicatorView()->isHidden());
  // The avatar sits at the row's left, centred.
  EXPECT_EQ(cell->avatarView()->frame().x(), 10);
  // In a row 68 high this leaves 48 for a centred avatar: 10 + 48 + 10.
  EXPECT_EQ(cell->avatarView()->frame().y(), 10);
}

TEST_F(ThreadRowsTest, AnInboxChangesOnlyTheAvatar) {
  auto cell = row(thread("t207", false, "陈建国"));
  // Taken before the switch, so the later comparison proves that the inbox left the thread's
  // summary in place.
  const std::string before = summary(cell);
  auto inbox = QZInbox::init();
  inbox->participantsPhoto = platform::Value::array({"http://pictures.invalid/a.png", "http://pictures.invalid/b.png"});
  cell->setDmInbox(inbox);
  EXPECT_EQ(cell->type(), DirectMessageCell::kTypeInbox);
  EXPECT_EQ(summary(cell), before);
  // The two pictures come from the inbox, as the thread set before it had none. Two are enough for
  // the composite layout.
  EXPECT_EQ(cell->avatarView()->avatarCount(), 2u);
  EXPECT_TRUE(cell->avatarView()->compositeMode());
}

TEST_F(ThreadRowsTest, AOneToOneTileFillsAndAGroupSplitsInFour) {
  auto view = QZDMThreadAvatarView::dmThreadAvatarView();
  view->setFrame({0, 0, 48, 48});
  auto pair = thread("t208", false, "陈建国");
  pair->participantAvatarURLs = tileURLs(1);
  // Two participants still give one tile, so outside a group the head count adds none.
  pair->participantsCount = 2;
  view->setDmThread(pair);
  view->layoutIfNeeded();
  EXPECT_EQ(view->avatarCount(), 1u);
  EXPECT_FALSE(view->compositeMode());
  EXPECT_EQ(shownTiles(view), 1u);
  EXPECT_EQ(view->avatarRenderViews()[0]->frame().width(), 48);

  // A group with one picture and six people shows four tiles, the missing
  // ones on the default picture.
  auto group = thread("t209", true, "版本发布小组");
  group->participantAvatarURLs = tileURLs(1);
  group->participantsCount = 6;
  // The view is used again on purpose: it has to go from one full tile to four small ones and drop
  // the 48-wide frame.
  view->setDmThread(group);
  view->layoutIfNeeded();
  EXPECT_EQ(view->avatarCount(), 4u);
  EXPECT_TRUE(view->compositeMode());
  EXPECT_EQ(shownTiles(view), 4u);
  // The last tile runs from 25 to 47. Two columns of 22 fill the side of 48 with margins of 1 and
  // a gap of 2: 1 + 22 + 2 + 22 + 1.
  EXPECT_EQ(view->avatarRenderViews()[3]->frame().x(), 25);
  EXPECT_EQ(view->avatarRenderViews()[3]->frame().width(), 22);
  // The group's one address has not loaded yet, so the view still has a picture to fetch even
  // though each tile shows something.
  EXPECT_TRUE(view->hasUnloadAvatars());
  for (const auto& t : view->avatarRenderViews()) EXPECT_TRUE(t->imageView()->image());

  // Six pictures: only the first four are kept.
  auto many = thread("t210", true, "全员");
  many->participantAvatarURLs = tileURLs(6);
  many->participantsCount = 6;
  view->setDmThread(many);
  // No layout pass is needed here, since the addresses are cut to four when the thread is set.
  EXPECT_EQ(view->urls().size(), 4u);
  EXPECT_EQ(view->avatarCount(), 4u);
}

TEST_F(ThreadRowsTest, ALateAvatarLandsOnItsTileAndAnUnknownOneIsIgnored) {
  auto view = QZDMThreadAvatarView::dmThreadAvatarView();
  view->setFrame({0, 0, 48, 48});
  auto group = thread("t211", true, "版本发布小组");
  group->participantAvatarURLs = tileURLs(2);
  group->participantsCount = 2;
  view->setDmThread(group);
  auto picture = platform::ui::Image::imageNamed("default_tiny_user_avatar.png");
  ASSERT_TRUE(picture);
  // Kept as a pointer, so even a swap for an equal-looking picture would be noticed.
  const auto firstBefore = view->avatarRenderViews()[0]->imageView()->image();
  // The load is reported as successful, so the address alone is the reason for ignoring it.
  view->avatarDidFinishLoadForURLSucceed(picture, "http://pictures.invalid/elsewhere.png", true);
  EXPECT_EQ(view->avatarRenderViews()[0]->imageView()->image(), firstBefore);
  // Starts outside the range of tiles, so reading 1 afterwards proves that the successful lookup
  // wrote it.
  unsigned index = 9;
  EXPECT_FALSE(view->containsURLAtIndex("http://pictures.invalid/elsewhere.png", &index));
  EXPECT_TRUE(view->containsURLAtIndex(tileURLs(2)[1], &index));
  EXPECT_EQ(index, 1u);
  // A failed load changes nothing either; a good one lands on its tile.
  view->avatarDidFinishLoadForURLSucceed(picture, tileURLs(2)[1], false);
  view->avatarDidFinishLoadForURLSucceed(picture, tileURLs(2)[1], true);
  // Compared by pointer: the very object handed in ends up on the second tile.
  EXPECT_EQ(view->avatarRenderViews()[1]->imageView()->image(), picture);
  // Valid indexes run from 0 to 3, so 4 is the first one past the end.
  EXPECT_FALSE(view->isValidAvatarViewIndex(4));
}

TEST_F(ThreadRowsTest, RowsOnScreen) {
  auto group = thread("t212", true, "版本发布小组");
  group->latestDMSenderId = "p02";
  group->latestDMText = "今晚发布";
  group->latestSender = user("p02", "陈建国");
  group->participantAvatarURLs = tileURLs(1);
  // One address and five participants give the four-part avatar, with default pictures in the
  // tiles that have none.
  group->participantsCount = 5;
  group->setUnreadCount(2);
  auto cell = row(group);
  EXPECT_FALSE(platform::testing::saveSnapshot(cell, "group-row").empty());
}

}  // namespace
}  // namespace dmconv
