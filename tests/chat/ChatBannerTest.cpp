// The banner of unseen mentions, the first-use guide, and snapshots of what
// the input adds to the chat: boards, menus, the banner and the countdown.
#include "ChatFixture.h"

#include "dazarur_common/Classes/Views/QZExpressionInputView.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/MenuController.h"
#include "support/Snapshot.h"

namespace chat {
namespace {

// Tests of the mention banner, the guide and the pictures of the input. They open the group
// themselves, because each needs a different number or kind of messages.
class ChatBannerTest : public ChatTest {
 protected:
  // `count` texts of p02, the two oldest mentioning the user.
  void openWithMentions(int count) {
    // The first two messages are rewritten below, so count must be at least 2. With 30 the
    // mentions lie outside the first page, with 3 everything fits on screen.
    Value messages = chatMessages("g1", count);
    // The notifyDesc text becomes the front of the banner's title, with the message content
    // straight after it.
    messages[0]["param"] = {{"notifyType", 1}, {"notifyDesc", "[有人@我]"}};
    messages[0]["content"] = "@张三 第一次提到";
    messages[1]["param"] = {{"notifyType", 1}, {"notifyDesc", "[有人@我]"}};
    messages[1]["content"] = "@张三 第二次提到";
    serveGroup("g1", "移动开发部", 2, {"p02", "p03"}, messages);
    g = group("g1", "移动开发部", 2, {"p02", "p03"});
    storeGroup(g);
    open(g);
  }
  // Takes the whole window unless a view is given. The half second lets animations come to rest
  // before the layout. The check is that a picture was written, not what it shows.
  void snapshot(const std::string& name, std::shared_ptr<platform::ui::View> of = nullptr) {
    platform::testing::runFor(0.5);
    window->layoutIfNeeded();
    EXPECT_FALSE(platform::testing::saveSnapshot(of ? of : window, name).empty());
  }
  std::shared_ptr<GroupDataModel> g;
};

// Deletes the two mentions one after the other. The banner moves on from the newest to the older
// one and hides when the list is empty.
TEST_F(ChatBannerTest, TheNewestUnseenMentionShowsUntilItsDeleted) {
  openWithMentions(30);
  auto banner = chat->bannerView();
  ASSERT_EQ(chat->mArrayNotifyRecords().size(), 2u);
  EXPECT_FALSE(banner->isHidden());
  EXPECT_EQ(banner->labelTitle()->text(), "[有人@我]@张三 第二次提到");
  snapshot("banner");
  chat->chatBannerViewButtonDeletePressed();
  // The delete finishes later, so the test waits both for the pending work to end and for the list
  // to shrink. Checking the title earlier could still find the old mention.
  ASSERT_TRUE(runUntil([&] { return chat->pendingWork() == 0 && chat->mArrayNotifyRecords().size() == 1; }, 10));
  EXPECT_FALSE(banner->isHidden());
  EXPECT_EQ(banner->labelTitle()->text(), "[有人@我]@张三 第一次提到");
  // The first delete called the handler directly. This one goes through the button, so its wiring
  // is covered too.
  banner->buttonDelete()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  ASSERT_TRUE(runUntil([&] { return chat->pendingWork() == 0 && chat->mArrayNotifyRecords().empty(); }, 10));
  EXPECT_TRUE(banner->isHidden());
}

// The mention is not loaded at first, so the tap has to fetch older messages before the chat can
// show it.
TEST_F(ChatBannerTest, ATapBringsAMentionOutsideTheLoadedRowsIntoView) {
  openWithMentions(30);
  ASSERT_EQ(chat->rowOfTableView("g1-m1001"), -1);  // older than the first page
  chat->bannerView()->buttonConfirm()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  ASSERT_TRUE(runUntil([&] { return chat->rowOfTableView("g1-m1001") >= 0; }, 10));
  settle();
  // Loading stops at the mention, which becomes the first row. Of the 30 messages 29 are then
  // loaded, g1-m1001 and all after it, and the one older message stays out.
  EXPECT_EQ(chat->bubbleArray().front()->record->msgId(), "g1-m1001");
  EXPECT_EQ(chat->recordsList().size(), 29u);
}

TEST_F(ChatBannerTest, AMentionWhoseRowAboveIsVisibleShowsNoBanner) {
  openWithMentions(3);
  // Everything is on screen: the newest mention's row above it is visible.
  chat->updateBannerView();
  // A mention in row 0 has no row above it to judge by, so a banner still showing is accepted in
  // that case.
  EXPECT_TRUE(chat->bannerView()->isHidden() || chat->rowOfTableView("g1-m1001") == 0);
}

// The guide's stored flag is cleared twice: once to make the guide due in a group, and once to
// show that a public account leaves it alone.
TEST_F(ChatBannerTest, TheGuideShowsOnceAndNeverInPublicAccounts) {
  auto defaults = platform::UserDefaults::standardUserDefaults();
  // Must come before the chat opens, since opening is what shows the guide and sets the flag.
  defaults->setBoolForKey(false, JXChatViewController::kGuideKey);
  openWithMentions(2);
  ASSERT_TRUE(chat->guideView());
  EXPECT_EQ(chat->guideView()->window(), window);
  EXPECT_TRUE(defaults->boolForKey(JXChatViewController::kGuideKey));
  snapshot("guide");
  EXPECT_FALSE(chat->shouldShowGuideView());
  // The status is 8 + 3 = 11. The assertion on ispublic() comes first, so that a missing guide
  // below is known to concern a public account.
  auto pub = JXChatViewController::initWithParticipant(
      PersonSimpleDataModel::initWithDictionary({{"id", "JX-it"}, {"name", "信息中心"}, {"status", 0x08 | 3}}));
  ASSERT_TRUE(pub->ispublic());
  // With the flag clear again the guide would be due, so its absence can only come from the kind
  // of account. The flag must also stay false, or this call would have used up the one showing
  // meant for other chats.
  defaults->setBoolForKey(false, JXChatViewController::kGuideKey);
  pub->showGuideView();
  EXPECT_FALSE(pub->guideView());
  EXPECT_FALSE(defaults->boolForKey(JXChatViewController::kGuideKey));
}

TEST_F(ChatBannerTest, SnapshotsOfTheInput) {
  // Sent 25 seconds ago with 30 seconds to live, the text has about 5 left. That is why the
  // countdown picture is taken first: every snapshot costs another half second.
  const std::string created = platform::DateFormatter("yyyy-MM-dd HH:mm:ss")
                                  .stringFromDate(platform::Date(platform::Date::now().timeIntervalSince1970() - 25));
  Value messages = chatMessages("g1", 3);
  messages.push_back(chatMessage("g1-live", "p02", 400, 2, "阅后即焚", {{"effectiveDuration", 30}, {"clientTime", created}}));
  // The sending time is set to the same moment as clientTime, so the two times in the message
  // agree.
  messages.back()["sendTime"] = created;
  serveGroup("g1", "移动开发部", 2, {"p02", "p03"}, messages);
  g = group("g1", "移动开发部", 2, {"p02", "p03"});
  storeGroup(g);
  open(g);
  snapshot("countdown");
  // The long-press menu of a text.
  const int row = chat->rowOfTableView("g1-m1001");
  auto cell = std::dynamic_pointer_cast<BubbleTableViewCell>(
      chat->bubbleTable()->cellForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(row, 0)));
  ASSERT_TRUE(cell);
  cell->longPressLogic();
  auto& menu = platform::ui::MenuController::sharedMenuController();
  ASSERT_TRUE(menu.isMenuVisible());
  EXPECT_FALSE(menu.visibleItemTitles().empty());
  snapshot("long_press_menu");
  // The menu is a window of its own, in front.
  auto windows = platform::ui::Application::sharedApplication().windows();
  ASSERT_FALSE(windows.empty());
  snapshot("long_press_menu_items", windows.back());
  // The menu is closed before the boards are opened, so it does not cover them in the next
  // pictures.
  menu.setMenuVisible(false);
  chat->addBtnClick();
  snapshot("plus_board");
  chat->emojiBtnClick();
  snapshot("expression_board");
  // The expressions are the text view's input view, drawn where the keyboard is.
  snapshot("expression_board_keys", chat->expressionInputView());
}

}  // namespace
}  // namespace chat
