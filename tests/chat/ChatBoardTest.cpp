// The paged plus board (built, not shown), the watermark and the search's
// deletion callback.
#include "ChatFixture.h"

#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "lorvist/Controller/Chat/QZChatInputBoardView.h"
#include "media/QZImagePickerController.h"
#include "platform/ui/ImageRenderer.h"
#include "support/Snapshot.h"

namespace chat {
namespace {

// Covers the board reached through boardView(), the watermark and the deletion callback. One test
// in between builds a board directly and needs no chat.
class ChatBoardTest : public ChatTest {
 protected:
  // Serves three messages and opens the conversation without storing the group first. In the cases
  // here type 1 has one other member and type 2 has two.
  void openKind(int type, std::vector<std::string> members) {
    serveGroup("g1", "移动开发部", type, members, chatMessages("g1", 3));
    open(group("g1", "移动开发部", type, members));
  }
  static std::vector<std::string> titles(const QZChatInputBoardView& board) {
    std::vector<std::string> out;
    for (const auto& m : board.modals()) out.push_back(m->strTitle);
    return out;
  }
};

// Opens a conversation of either type and compares the entries in order. Type 2 adds "提及" as the
// fourth, and four entries still fit on one page.
TEST_F(ChatBoardTest, EntriesByKindOfConversation) {
  struct Case {
    int type;
    std::vector<std::string> members;
    std::vector<std::string> titles;
  } cases[] = {
      {1, {"p02"}, {"图片", "拍照", "文件"}},
      {2, {"p02", "p03"}, {"图片", "拍照", "文件", "提及"}},
  };
  for (const auto& c : cases) {
    openKind(c.type, c.members);
    auto board = chat->boardView();
    ASSERT_TRUE(board);
    EXPECT_EQ(titles(*board), c.titles) << c.type;
    EXPECT_EQ(board->frame().size.height, 118);
    EXPECT_EQ(board->numberOfPages(), 1);
    // A second call gives back the same object, so state set on the board survives between calls.
    EXPECT_EQ(chat->boardView(), board);  // made once
    EXPECT_FALSE(board->superview());     // the fixed board is the one shown
    for (const auto& m : board->modals()) EXPECT_TRUE(m->bShouldHideNewFlag);
    if (c.type == 2) EXPECT_FALSE(board->tapEntryAtIndex(3));  // "提及" does nothing
    // An index past the last entry is refused with false and does not fail.
    EXPECT_FALSE(board->tapEntryAtIndex(9));
    // Rebuilds the fixture by hand so that the next type starts with a fresh chat. The closing
    // SetUp matters after the last case too, because GoogleTest runs TearDown once more when the
    // test ends.
    TearDown();
    SetUp();
  }
}

TEST_F(ChatBoardTest, ThePictureEntryOpensTheAlbumPicker) {
  openKind(1, {"p02"});
  ASSERT_TRUE(chat->boardView()->tapEntryAtIndex(0));
  // The picker is not presented by itself: it is the top screen of a navigation controller, so
  // both layers are checked.
  auto presented = std::dynamic_pointer_cast<QZNavigationController>(chat->presentedViewController());
  ASSERT_TRUE(presented);
  EXPECT_TRUE(std::dynamic_pointer_cast<QZImagePickerController>(presented->topViewController()));
}

// Four entries make a page, and an empty board still has one: 0 and 4 entries give 1 page, 5 give
// 2, and 9 give 3.
TEST(ChatInputBoard, PagesOfFourAndTheNewMark) {
  struct Case {
    size_t entries;
    int pages;
  } cases[] = {{0, 1}, {1, 1}, {4, 1}, {5, 2}, {9, 3}};
  for (const auto& c : cases) {
    std::vector<std::shared_ptr<QZChatInputBoardModal>> modals;
    // Holds the index of the last block that ran. It starts at -1 so that a tap that runs nothing
    // cannot look like entry 0.
    int ran = -1;
    for (size_t i = 0; i < c.entries; ++i) {
      auto m = QZChatInputBoardModal::init();
      m->strTitle = "第" + std::to_string(i);
      // The index is copied into the block, while ran is shared by reference. Capturing i by
      // reference would leave the blocks pointing at a loop variable that is gone.
      m->block = [&ran, i] { ran = static_cast<int>(i); };
      // Entry 0 alone keeps its mark, so the dot is looked for on the first button and must be
      // absent on the second.
      m->bShouldHideNewFlag = i != 0;
      modals.push_back(m);
    }
    // A null entry gets no button and does not count towards the pages, so the button count below
    // equals c.entries.
    modals.push_back(nullptr);  // left out
    auto board = QZChatInputBoardView::initWithFrameModals({0, 0, 320, 118}, modals);
    EXPECT_EQ(board->numberOfPages(), c.pages) << c.entries;
    ASSERT_EQ(board->buttons().size(), c.entries);
    // The scroll view is one board width per page: 9 entries take 3 pages, or 960 points.
    EXPECT_EQ(board->scrollView()->contentSize().width, 320.0 * c.pages);
    // Without entries there is no first button to look at, and c.entries - 1 would wrap round,
    // being unsigned.
    if (c.entries == 0) continue;
    // The fifth entry starts the second page.
    if (c.entries >= 5) EXPECT_GE(board->buttons()[4]->frame().origin.x, 320);
    EXPECT_TRUE(board->buttons()[0]->viewWithTag(QZChatInputBoardView::kDotTag));
    if (c.entries > 1) EXPECT_FALSE(board->buttons()[1]->viewWithTag(QZChatInputBoardView::kDotTag));
    EXPECT_TRUE(board->tapEntryAtIndex(c.entries - 1));
    EXPECT_EQ(ran, static_cast<int>(c.entries) - 1);
  }
}

// Draws four texts over a small white tile: Latin, Chinese, Greek with a symbol, and an empty one.
// The empty text must give an image as well.
TEST_F(ChatBoardTest, TheWatermarkCoversTheMainViewInAnyScript) {
  openKind(1, {"p02"});
  platform::ui::ImageRenderer white({40, 40}, true, 1);
  white.context().setFillColor(platform::ui::Color::whiteColor());
  white.context().fillRect({0, 0, 40, 40});
  const auto background = white.image();
  // The result takes the main view's size with fractions cut off, not the 40 by 40 of the
  // background.
  const auto size = chat->mainView()->frame().size;
  struct Case {
    const char* text;
  } cases[] = {{"zhangsan"}, {"张三"}, {"Ωμέγα ✓"}, {""}};
  for (const auto& c : cases) {
    auto marked = chat->addTextText(background, c.text);
    ASSERT_TRUE(marked) << c.text;
    EXPECT_EQ(marked->size().width, std::floor(size.width)) << c.text;
    EXPECT_EQ(marked->size().height, std::floor(size.height)) << c.text;
  }
  EXPECT_FALSE(platform::testing::saveSnapshot(
                   platform::ui::ImageView::initWithImage(chat->addTextText(background, "张三 zhangsan")), "watermark")
                   .empty());
}

// The callback needs both the message id and the group to match. A known id with another group,
// and an unknown id with the right group, leave the rows alone before the matching pair removes
// one.
TEST_F(ChatBoardTest, ARowDeletedInTheSearchGoesOnlyFromItsOwnGroup) {
  openKind(1, {"p02"});
  const size_t rows = chat->bubbleArray().size();
  // The message must have a row at the start, or the two calls that change nothing would prove
  // little.
  ASSERT_GE(chat->rowOfTableView("g1-m1001"), 0);
  chat->chatMessageDeletedGroup("g1-m1001", "g2");
  EXPECT_EQ(chat->bubbleArray().size(), rows);
  chat->chatMessageDeletedGroup("no-such", "g1");
  EXPECT_EQ(chat->bubbleArray().size(), rows);
  chat->chatMessageDeletedGroup("g1-m1001", "g1");
  EXPECT_EQ(chat->bubbleArray().size(), rows - 1);
  EXPECT_EQ(chat->rowOfTableView("g1-m1001"), -1);
}

}  // namespace
}  // namespace chat
