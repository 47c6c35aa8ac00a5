/*
 * Drives the shared menu and the general pasteboard the way a user would, by making a view first
 * responder, showing the menu and tapping items. The menu asks the first responder which actions
 * it can perform and lists those, so what is visible depends on the responder, its selection and
 * the pasteboard. Both singletons are shared between tests, so change counts are compared with a
 * value read beforehand, and what the fixture or a test registers with a shared object is taken
 * back at the end.
 */
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;
namespace t = platform::testing;

namespace {

// A message bubble: takes the first responder for its menu and answers
// only for its own item.
class Bubble : public View {
 public:
  bool canBecomeFirstResponder() const override { return true; }
  // The menu puts this question for its items, so "convertToTask:" stays hidden although it was
  // set.
  bool canPerformActionWithSender(const std::string& action, const std::shared_ptr<void>&) const override {
    return action == "copyText:";
  }
};

class MenuPasteboardTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    window = Window::initWithFrame({0, 0, 320, 568});
    window->makeKeyAndVisible();
    bubble = std::make_shared<Bubble>();
    bubble->setFrame({20, 200, 200, 60});
    window->addSubview(bubble);
    // The notifications are recorded in the order they arrive, which lets a test check the
    // will/did pairs as one list.
    for (const char* n : {kMenuControllerWillShowMenuNotification, kMenuControllerDidShowMenuNotification,
                          kMenuControllerWillHideMenuNotification, kMenuControllerDidHideMenuNotification})
      NotificationCenter::defaultCenter().addObserver(this, n, {}, [this, n](const Notification&) { posted.push_back(n); });
  }
  // The observer must go before the fixture does: the notification centre is shared, and its
  // closures hold a plain pointer to this object.
  void TearDown() override {
    NotificationCenter::defaultCenter().removeObserver(this);
    window->setHidden(true);
    PlatformTest::TearDown();
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<Bubble> bubble;
  std::vector<std::string> posted;
};

TEST_F(MenuPasteboardTest, MenuShowsOnlyWhatTheFirstResponderCanPerform) {
  auto& menu = MenuController::sharedMenuController();
  int copied = 0, forwarded = 0;
  menu.setMenuItems({MenuItem::initWithTitleAction("复制", "copyText:", [&] { ++copied; }),
                     MenuItem::initWithTitleAction("转任务", "convertToTask:", [&] { ++forwarded; })});
  // The rectangle is in the bubble's coordinates. With the bubble at (20, 200) its point is (120,
  // 200) in the window, which is where the 120 and 200 expected below come from.
  menu.setTargetRectInView({100, 0, 0, 0}, bubble);

  // Without a first responder there is nothing to show.
  menu.setMenuVisibleAnimated(true, true);
  EXPECT_FALSE(menu.isMenuVisible());
  // A refused show posts nothing, not even the "will" notification.
  EXPECT_TRUE(posted.empty());

  ASSERT_TRUE(bubble->becomeFirstResponder());
  menu.setMenuVisibleAnimated(true, true);
  ASSERT_TRUE(menu.isMenuVisible());
  EXPECT_EQ(menu.visibleItemTitles(), (std::vector<std::string>{"复制"}));
  EXPECT_EQ(posted, (std::vector<std::string>{kMenuControllerWillShowMenuNotification, kMenuControllerDidShowMenuNotification}));
  // Over the target, in the key window's coordinates.
  EXPECT_LT(menu.menuFrame().maxY(), 200);
  EXPECT_NEAR(menu.menuFrame().midX(), 120, 0.5);

  // A tap on the item runs it and hides the menu.
  t::tap(Point{menu.menuFrame().midX(), menu.menuFrame().midY()});
  EXPECT_EQ(copied, 1);
  EXPECT_EQ(forwarded, 0);
  EXPECT_FALSE(menu.isMenuVisible());
  EXPECT_EQ(posted.back(), kMenuControllerDidHideMenuNotification);

  // A touch elsewhere, or the first responder going, hides it.
  menu.setMenuVisible(true);
  // (300, 500) is outside the bubble, which ends at (220, 260), and outside the menu above it.
  t::tap(Point{300, 500});
  EXPECT_FALSE(menu.isMenuVisible());
  // The bubble is made first responder again so that the menu can show, and its resigning is then
  // what hides it.
  bubble->becomeFirstResponder();
  menu.setMenuVisible(true);
  bubble->resignFirstResponder();
  EXPECT_FALSE(menu.isMenuVisible());
  // Items of a hidden menu cannot be run by title either.
  EXPECT_FALSE(menu.tapItem("复制"));
}

TEST_F(MenuPasteboardTest, FieldEditActionsGoThroughTheGeneralPasteboard) {
  auto& board = Pasteboard::generalPasteboard();
  auto field = TextField::initWithFrame({10, 100, 300, 40});
  window->addSubview(field);
  field->becomeFirstResponder();
  t::typeText("你好世界");
  auto& menu = MenuController::sharedMenuController();
  // With no items of its own set, the menu lists just the edit actions the field says it can
  // perform.
  menu.setMenuItems({});
  menu.setTargetRectInView(field->bounds(), field);
  menu.setMenuVisible(true);
  EXPECT_EQ(menu.visibleItemTitles(), (std::vector<std::string>{"全选"}));  // nothing selected, nothing copied yet

  // The range is a start and a length, so this selects the last two of the four characters, 世界.
  field->setSelectedRange({2, 2});
  // The menu is already showing, so it has to be told to ask the field again after the selection
  // changed. Paste is still missing because nothing has been copied.
  menu.update();
  EXPECT_EQ(menu.visibleItemTitles(), (std::vector<std::string>{"剪切", "拷贝", "全选", "删除"}));
  int before = board.changeCount();
  EXPECT_TRUE(menu.tapItem("剪切"));
  EXPECT_EQ(board.string(), "世界");
  EXPECT_EQ(board.changeCount(), before + 1);
  EXPECT_EQ(field->text(), "你好");

  field->setSelectedRange({0, 0});
  // Running an item hid the menu, so it is shown again; an empty selection at 0 makes the paste an
  // insertion before 你好.
  menu.setMenuVisible(true);
  EXPECT_TRUE(menu.tapItem("粘贴"));
  EXPECT_EQ(field->text(), "世界你好");

  // A secure field never hands its text out.
  field->setSecureTextEntry(true);
  // Text is selected here, so it is the secure entry and not an empty selection that rules out
  // copying.
  field->setSelectedRange({0, 2});
  EXPECT_FALSE(field->canPerformActionWithSender("copy:", nullptr));
}

TEST_F(MenuPasteboardTest, PasteboardItemsChangeCountAndDesktopMirror) {
  auto& board = Pasteboard::generalPasteboard();
  std::vector<std::string> mirrored;
  // The mirror is called on each set made from code, and records a placeholder when the contents
  // have no string, as with an image or a URL.
  board.setMirror([&](const Pasteboard& p) { mirrored.push_back(p.string().value_or("<none>")); });
  int start = board.changeCount();
  board.setStrings({"一", "二"});
  // With several strings on the board, the single-string getter gives the first.
  EXPECT_EQ(board.string(), "一");
  EXPECT_EQ(board.strings(), (std::vector<std::string>{"一", "二"}));
  board.setImage(Image::imageWithColorSize(Color::redColor(), {4, 4}, 1));
  EXPECT_FALSE(board.string());  // each set replaces the whole contents
  EXPECT_TRUE(board.image());
  board.setURL(*URL::URLWithString("https://example.com/a"));
  EXPECT_EQ(board.url()->absoluteString(), "https://example.com/a");
  EXPECT_FALSE(board.image());
  EXPECT_EQ(board.changeCount(), start + 3);
  EXPECT_EQ(mirrored, (std::vector<std::string>{"一", "<none>", "<none>"}));

  // Text copied on the desktop arrives without echoing back.
  board.takeStringFromDesktop("外部");
  EXPECT_EQ(board.string(), "外部");
  EXPECT_EQ(board.changeCount(), start + 4);
  board.takeStringFromDesktop("外部");  // the same again is no change
  EXPECT_EQ(board.changeCount(), start + 4);
  EXPECT_EQ(mirrored.size(), 3u);
  // The closure refers to a local vector and the pasteboard outlives this test, so the mirror is
  // removed before the vector goes.
  board.setMirror(nullptr);
}

}  // namespace
