// A public account's menu bar: reading the menu, the bar and its pop-ups,
// and what a tap sends or opens, against the fake IM server.
#include "ChatFixture.h"

#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "media/QZImagePickerController.h"
#include "platform/core/Json.h"
#include "platform/ui/Snapshot.h"
#include "support/Snapshot.h"
#include "web/QZWebViewController.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace chat {
namespace {

// Menus are tested in two ways. The plain tests hand text straight to menuItemsOfText, while the
// fixture tests register the account JX-it on the fake server, open a group that carries the menu
// and drive the chat screen's own handlers. Buttons are found by tag: 1001 to 1003 for the three
// bar items, 100 upward for the rows of a pop-up. A click item ends as a request body on the
// server, a page item as a controller pushed on the navigation stack, and the gallery item as a
// presented picker. The menu below supplies all three kinds, so its order and keys are part of
// what the tests expect.
Value chatMenuTestMenu() {
  return *platform::json::parse(R"([
    {"name": "服务台", "id": "it-desk", "type": "menu", "sub": [
      {"name": "报修", "id": "it-repair", "type": "click", "key": "it-repair"},
      {"name": "帮助文档", "id": "it-help", "type": "view", "url": "http://127.0.0.1/help#top 页"},
      {"name": "IT 应用", "id": "it-app", "type": "view", "url": "http://127.0.0.1/itapp", "appid": "10204"}]},
    {"name": "值班查询", "id": "it-duty", "type": "click", "key": "it-duty"},
    {"name": "相册", "id": "it-gallery", "type": "app", "ios": "vaporden://local?func=gallery", "url": "http://127.0.0.1/g"}
  ])");
}

// The reader never fails on bad text: anything but an array gives no items, and array entries that
// are not objects are dropped. An object counts even when every field has the wrong type, so that
// case still expects 1.
TEST(ChatMenuItems, MenusOfEveryShape) {
  struct Case {
    const char* name;
    std::string text;
    size_t items;
  } cases[] = {
      {"not JSON", "{menu", 0},
      {"an object", R"({"name":"x"})", 0},
      {"a number", "5", 0},
      {"no objects", R"([1, "x", null, []])", 0},
      {"wrong types", R"([{"name": 5, "type": [], "url": {}, "sub": "x"}])", 1},
      {"sub of wrong items", R"([{"name": "a", "type": "menu", "sub": [1, null, {"name": "b"}]}])", 1},
      {"empty", "[]", 0},
      {"good", platform::json::write(chatMenuTestMenu()).value(), 3},
  };
  for (const auto& c : cases) {
    const auto items = JXChatViewController::menuItemsOfText(c.text);
    EXPECT_EQ(items.size(), c.items) << c.name;
  }
  // The count above sees only top-level items. Here the sub list itself is checked: of 1, null and
  // an object, only the object stays.
  auto bad = JXChatViewController::menuItemsOfText(R"([{"name": "a", "type": "menu", "sub": [1, null, {"name": "b"}]}])");
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_EQ(bad[0]->sub().size(), 1u);
}

// The two levels follow different rules. A top-level address is escaped even without a hash, while
// a sub item's address is escaped only when it contains one.
TEST(ChatMenuItems, AddressesWithAHashAreEscaped) {
  auto items = JXChatViewController::menuItemsOfText(
      R"([{"name": "m", "type": "menu", "url": "http://h/a b", "sub": [
            {"name": "x", "url": "http://h/p#top 页"}, {"name": "y", "url": "http://h/q r"}]}])");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->url(), std::optional<std::string>("http://h/a%20b"));
  // The hash itself stays; the space becomes %20 and the character after it its three UTF-8 bytes,
  // E9 A1 B5.
  EXPECT_EQ(items[0]->sub()[0]["url"], "http://h/p#top%20%E9%A1%B5");
  EXPECT_EQ(items[0]->sub()[1]["url"], "http://h/q r");
}

class ChatMenuTest : public ChatTest {
 protected:
  // The base SetUp must come first, since the data set is taken from its server. The server is
  // then started again with that data plus an account whose message list is empty, so a message
  // found there later came from the test.
  void SetUp() override {
    ChatTest::SetUp();
    Value data = im->dataSet();
    data["publicAccounts"].push_back({{"id", "JX-it"}, {"name", "信息中心"}, {"groupId", "pg03"},
                                      {"messages", Value::array()}, {"menu", chatMenuTestMenu()}});
    startServer(data);
  }
  // The menu is passed on unchecked, so a test can also hand over a value that is no menu at all.
  // The single participant, JX-it, is the id that opened pages report as their account.
  void openAccount(const Value& menu, const std::string& groupId = "pg03") {
    auto g = GroupDataModel::initWithDictionary(
        {{"groupId", groupId}, {"groupName", "信息中心"}, {"groupType", 3}, {"status", 3}, {"menu", menu},
         {"participant", Value::array({{{"id", "JX-it"}, {"name", "信息中心"}, {"status", 0x08 | 3}}})}});
    open(g);
  }
  // A button sitting directly in the menu view wins over another toolbar button with the same tag;
  // the second pass takes any match. Null when the tag is nowhere.
  std::shared_ptr<platform::ui::Button> barButton(int tag) {
    for (const auto& b : chat->toolbarBtnsArray())
      if (b->tag() == tag && b->superview().get() == chat->toolbarMenuview().get()) return b;
    for (const auto& b : chat->toolbarBtnsArray())
      if (b->tag() == tag) return b;
    return nullptr;
  }
  // Entries of the pop-up list can be null, hence the check. Hidden pop-ups are searched too, so
  // finding a row does not prove that its pop-up is open.
  std::shared_ptr<platform::ui::Button> popupRow(int tag) {
    for (const auto& p : chat->menuPopups())
      if (p)
        for (const auto& v : p->subviews())
          if (v->tag() == tag) return std::dynamic_pointer_cast<platform::ui::Button>(v);
    return nullptr;
  }
  // Menu events are the sent bodies with msgType 9, accepted as text or number; ordinary messages
  // to the same address are left out.
  std::vector<Value> events() {
    std::vector<Value> out;
    for (const auto& b : bodiesAt("/rxLite/convers/send.action"))
      if (b.value("msgType", Value()) == "9" || b.value("msgType", Value()) == 9) out.push_back(b);
    return out;
  }
};

TEST_F(ChatMenuTest, ItemsShareTheBarWidthFromX50) {
  struct Case {
    // The items divide 270 points, rounded down to whole points: four get 67 each, not 67.5, so
    // the last one starts at 50 + 3 * 67 = 251 and ends at 318.
    int items;
    double width;
  } cases[] = {{1, 270}, {2, 135}, {3, 90}, {4, 67}};
  for (const auto& c : cases) {
    Value menu = Value::array();
    for (int i = 0; i < c.items; ++i) menu.push_back({{"name", "项" + std::to_string(i)}, {"type", "click"}, {"key", "k"}});
    // The previous case's screen leaves the window before the next account opens.
    if (window) window->setRootViewController(nullptr);
    openAccount(menu);
    ASSERT_TRUE(chat->menukeyboard()) << c.items;
    for (int i = 0; i < c.items; ++i) {
      auto b = barButton(JXChatViewController::kMenuFirstItemTag + i);
      ASSERT_TRUE(b) << c.items;
      EXPECT_EQ(b->frame(), (platform::ui::Rect{50 + i * c.width, 1, c.width, 49})) << c.items << " " << i;
    }
  }
}

TEST_F(ChatMenuTest, AFolderOpensItsPopUpAboveItsButton) {
  Value menu = chatMenuTestMenu();
  // A third folder, at the right edge.
  menu[2] = {{"name", "更多"}, {"type", "menu"}, {"sub", Value::array({{{"name", "一"}, {"type", "click"}, {"key", "1"}}})}};
  // The application's own picture of the pop-up.
  std::ifstream picture(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/app/resources/menu_bottom@2x.png",
                        std::ios::binary);
  // The picture has to be in place before the account opens, because the pop-ups already exist,
  // hidden, when openAccount returns.
  writeResource("menu_bottom@2x.png", std::string(std::istreambuf_iterator<char>(picture), {}));
  openAccount(menu);
  auto popup = chat->menuPopups()[0];
  ASSERT_TRUE(popup);
  // Three rows of 40 points and 8 more for the tail make 128.
  EXPECT_EQ(popup->frame().size.height, 40 * 3 + 8);
  EXPECT_EQ(popup->frame().origin.x, 40);
  EXPECT_TRUE(popup->isHidden());
  auto folder = barButton(1001);
  chat->menu(*folder);
  EXPECT_FALSE(popup->isHidden());
  // The button's frame is relative to the bar, so it is converted to the main view's coordinates
  // before the pop-up is compared with it.
  const platform::ui::Rect b = folder->convertRectToView(folder->bounds(), chat->mainView().get());
  EXPECT_DOUBLE_EQ(popup->frame().origin.y + popup->frame().size.height, b.origin.y - 8);
  EXPECT_DOUBLE_EQ(popup->frame().origin.x + popup->frame().size.width / 2, b.origin.x + b.size.width / 2);
  // The pop-up is a white plate whole from its top row to its tail: grey
  // names on white beside and between them.
  platform::testing::runFor(0.4);
  auto shown = platform::ui::snapshotView(popup, 1, true);
  ASSERT_TRUE(shown);
  // At scale 1 a pixel is a point. The rows are sampled at mid-height (20, 60, 100) but only near
  // the sides, where no name is drawn; y 123 lies in the tail, below the rows' end at 120.
  const std::pair<int, int> ground[] = {{6, 4}, {56, 4}, {106, 4}, {6, 20}, {106, 20}, {6, 60},
                                        {106, 60}, {6, 100}, {106, 100}, {56, 123}};
  for (const auto& [x, y] : ground) {
    uint8_t p[4];
    shown->rgbaAt(x, y, p);
    EXPECT_TRUE(p[0] > 235 && p[1] > 235 && p[2] > 235)
        << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
  }
  platform::testing::saveSnapshot(chat->view()->window(), "menu-popup");
  // Another bar button closes it; the right-hand pop-up stays 3 points inside the edge.
  auto last = barButton(1003);
  chat->menu(*last);
  // Closing need not be finished when the tap returns, so it is waited for; opening is checked at
  // once.
  EXPECT_TRUE(runUntil([&] { return popup->isHidden(); }, 5));
  auto right = chat->menuPopups()[2];
  ASSERT_TRUE(right);
  EXPECT_FALSE(right->isHidden());
  EXPECT_LE(right->frame().origin.x + right->frame().size.width, chat->mainView()->bounds().size.width - 3 + 1e-9);
  // A second tap on the same button closes its own pop-up.
  chat->menu(*last);
  EXPECT_TRUE(runUntil([&] { return right->isHidden(); }, 5));
}

TEST_F(ChatMenuTest, AClickSendsOneEventUntilTheNextReload) {
  openAccount(chatMenuTestMenu());
  chat->menu(*barButton(1001));
  auto repair = popupRow(100);
  ASSERT_TRUE(repair);
  chat->serveraction(*repair);
  // Either sign of the folder closing is enough, as the pop-up may still be on its way out.
  EXPECT_TRUE(chat->menuPopups()[0]->isHidden() || !barButton(1001)->isSelected());
  EXPECT_TRUE(chat->issending());
  ASSERT_TRUE(runUntil([&] { return events().size() == 1; }, 10));
  const Value body = events()[0];
  EXPECT_EQ(body["content"], "报修");
  EXPECT_EQ(body["groupId"], "pg03");
  // The event travels as JSON text inside the JSON body, so it is parsed a second time.
  auto param = platform::json::parse(body["param"].get<std::string>());
  ASSERT_TRUE(param);
  EXPECT_EQ((*param)["eventKey"], "menu");
  EXPECT_EQ((*param)["eventData"]["menuItem"], "it-repair");
  // 19 characters is the length of a time written as yyyy-MM-dd HH:mm:ss.
  EXPECT_EQ((*param)["eventData"]["clientTime"].get<std::string>().size(), 19u);
  // Parsing hides the order of the keys, so the raw text is compared as well: eventKey comes
  // first, and menuItem before clientTime.
  EXPECT_TRUE(body["param"].get<std::string>().starts_with(
      R"({"eventKey":"menu","eventData":{"menuItem":"it-repair","clientTime":")"));
  // The notice shows while the answer is awaited; a second click is dropped.
  EXPECT_FALSE(chat->noticeview()->isHidden());
  // This item sends directly from the bar, so only the pending first event can hold it back.
  chat->menu(*barButton(1002));
  platform::testing::drainMainQueue();
  EXPECT_EQ(events().size(), 1u);
  // The next reload ends it: the account's answer is in the conversation.
  chat->reloadTable(0);
  settle();
  EXPECT_FALSE(chat->issending());
  // The same tap that was dropped before now goes out, which shows that the reload cleared the
  // sending state.
  chat->menu(*barButton(1002));
  ASSERT_TRUE(runUntil([&] { return events().size() == 2; }, 10));
  bool answered = false;
  const Value data = im->dataSet();
  for (const Value& a : data["publicAccounts"])
    if (a["id"] == "JX-it")
      for (const Value& m : a["messages"]) answered |= m["content"] == "已收到：报修";
  EXPECT_TRUE(answered);
}

TEST_F(ChatMenuTest, PagesOpenByTheirKind) {
  openAccount(chatMenuTestMenu());
  // Null unless the top controller is a web page, so each ASSERT on it also proves that a page was
  // pushed.
  auto top = [&] { return std::dynamic_pointer_cast<QZWebViewController>(nav->topViewController()); };
  chat->menu(*barButton(1001));
  // Row 102 has an appid and opens as a light app; row 101 below has only an address and opens as
  // a page of the account, carrying the menu id.
  chat->serveraction(*popupRow(102));
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->kind(), QZWebViewController::kLightApp);
  EXPECT_EQ(top()->appId(), "10204");
  nav->popViewControllerAnimated(false);
  chat->menu(*barButton(1001));
  chat->serveraction(*popupRow(101));
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->kind(), QZWebViewController::kPublicAccountPage);
  EXPECT_EQ(top()->pubAccId(), "JX-it");
  EXPECT_EQ(top()->menuId(), "it-help");
  EXPECT_EQ(top()->title(), "信息中心");
  nav->popViewControllerAnimated(false);
  // Nothing to open: nothing happens.
  const size_t depth = nav->viewControllers().size();
  // A menu id without an address or app id pushes nothing, so the stack keeps its depth.
  chat->openwebMenuIdAppId("", "x", "");
  EXPECT_EQ(nav->viewControllers().size(), depth);
}

TEST_F(ChatMenuTest, TheGalleryFunctionOpensTheAlbumPickerForOneToNine) {
  openAccount(chatMenuTestMenu());
  // Other local hosts do nothing.
  chat->openappWithurl("vaporden://topic?x=1", "http://127.0.0.1/t");
  EXPECT_FALSE(chat->presentedViewController());
  chat->menu(*barButton(1003));
  auto presented = std::dynamic_pointer_cast<QZNavigationController>(chat->presentedViewController());
  ASSERT_TRUE(presented);
  auto picker = std::dynamic_pointer_cast<QZImagePickerController>(presented->topViewController());
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->maximumNumberOfSelection(), 9u);
  EXPECT_EQ(picker->minimumNumberOfSelection(), 1u);
  // The maximum of 9 is checked together with the switch that makes the picker apply a limit.
  EXPECT_TRUE(picker->limitsMaximumNumberOfSelection());
}

TEST_F(ChatMenuTest, AMenuOfTheWrongShapeShowsTheInputBar) {
  // The menu arrives as a string value holding broken JSON. The chat must fall back to the input
  // bar, with the menu view hidden and no items kept.
  openAccount(Value("{not a menu"));
  EXPECT_TRUE(chat->menuarray().empty());
  EXPECT_FALSE(chat->menukeyboard());
  EXPECT_FALSE(chat->toolbarImageView()->isHidden());
  EXPECT_TRUE(chat->toolbarMenuview()->isHidden());
}

}  // namespace
}  // namespace chat
