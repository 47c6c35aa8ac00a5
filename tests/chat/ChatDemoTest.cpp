// The chat against the shipped demo company: 移动开发部's unseen mentions
// and its live time-limited text, a return-key text through the back end,
// a click on 信息中心's menu and 新人培训's link to the avatar screen.
#include "ChatFixture.h"

#include "auth/QZAvatarSettingViewController.h"
#include "lorvist/Controller/Chat/JXChatBannerView.h"
#include "lorvist/Controller/Chat/JXRoundProgressView.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/core/Json.h"
#include "support/Snapshot.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace chat {
namespace {

// Runs the chat on the demo company's data. The parsed data stays in demo, where the helpers look
// up names and groups, while the server is started on the same value.
class ChatDemoTest : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    // The test run needs PROJECT_SOURCE_DIR in its environment, since the data file is found
    // relative to it.
    const std::filesystem::path source = std::getenv("PROJECT_SOURCE_DIR");
    std::ifstream in(source / "tools/demo_backend/data/demo-company.json");
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = platform::json::parse(text.str());
    // A file that cannot be opened leaves the text empty, which does not parse to an object. The
    // failure then stops here, and GoogleTest skips the test body.
    ASSERT_TRUE(parsed && parsed->is_object());
    demo = *parsed;
    // Comes after the base SetUp and the parsing, so that the server answers with the demo data
    // from here on.
    startServer(demo);
  }
  // An id without a person in the data is returned as its own name, so a participant never ends up
  // with an empty one.
  std::string nameOf(const std::string& id) const {
    for (const Value& p : demo["persons"])
      if (p["id"] == id) return p["name"];
    return id;
  }
  // Returns a reference into demo, or to a static empty object when the id is unknown. The static
  // keeps that reference valid after the call, and callers check for the keys they need.
  const Value& demoGroup(const std::string& id) const {
    for (const Value& g : demo["groups"])
      if (g["groupId"] == id) return g;
    static const Value none = Value::object();
    return none;
  }
  // Builds the model of "g07" from the demo data, with the other members by name and p01 left out,
  // then stores and opens it.
  void openDev() {
    const Value& g = demoGroup("g07");
    ASSERT_TRUE(g.is_object() && g.contains("participantIds"));
    std::vector<std::string> members;
    for (const Value& id : g["participantIds"])
      if (id != "p01") members.push_back(id);
    Value people = Value::array();
    for (const auto& m : members) people.push_back({{"id", m}, {"name", nameOf(m)}, {"status", 3}});
    auto model = GroupDataModel::initWithDictionary(
        {{"groupId", "g07"}, {"groupName", "移动开发部"}, {"groupType", 2}, {"status", 3}, {"participant", people}});
    storeGroup(model);
    open(model);
  }
  // The bodies sent to the send address so far. It is asked anew on every call, so it can be used
  // inside a wait.
  std::vector<Value> sends() const { return bodiesAt("/rxLite/convers/send.action"); }
  Value demo;
};

// The demo group holds two unseen mentions, and the banner must show the newer one. The last
// record is the live text, whose ring must be visible and counting.
TEST_F(ChatDemoTest, TheDevelopersGroupOffersItsNewestMentionAndCountsDownItsLiveText) {
  openDev();
  ASSERT_EQ(chat->mArrayNotifyRecords().size(), 2u);
  EXPECT_FALSE(chat->bannerView()->isHidden());
  EXPECT_EQ(chat->bannerView()->labelTitle()->text(), "[有人@我]@林晓明 安装包已经上传，帮忙看一下");
  // The newest row burns ten minutes after it was sent, a few seconds ago.
  const auto& last = chat->recordsList().back();
  EXPECT_EQ(last->content(), "十分钟后删除");
  const int row = chat->rowOfTableView(last->msgId());
  ASSERT_GE(row, 0);
  auto cell = std::dynamic_pointer_cast<BubbleTableViewCell>(
      chat->bubbleTable()->cellForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(row, 0)));
  ASSERT_TRUE(cell);
  ASSERT_TRUE(cell->roundProgressView());
  EXPECT_FALSE(cell->roundProgressView()->isHidden());
  const std::string shown = cell->roundProgressView()->remainTimeLabel();
  // Sent a few seconds ago with ten minutes to live, the text shows nine minutes and some seconds.
  // Checking just the minutes leaves room for the time the test takes.
  EXPECT_TRUE(shown.starts_with("09:")) << shown;
  platform::testing::runFor(0.5);
  window->layoutIfNeeded();
  EXPECT_FALSE(platform::testing::saveSnapshot(window, "demo_group").empty());
}

// Types a text, sends it with the return key and follows its record until the server's id has
// replaced the one made on the device.
TEST_F(ChatDemoTest, AReturnKeyTextReachesTheBackEndAndTakesItsId) {
  openDev();
  chat->contentView()->setText("端到端的一条");
  // The line break acts as the send key and is not kept: the record's content below has none.
  chat->contentView()->insertText("\n");
  auto echo = chat->recordsList().back();
  ASSERT_EQ(echo->content(), "端到端的一条");
  // Copied now, because the record's id changes once the send is answered.
  const std::string clientId = echo->msgId();
  EXPECT_EQ(echo->msgRequestState(), RecordDataModel::kRequestInProgress);
  EXPECT_EQ(chat->rowOfTableView(clientId), static_cast<int>(chat->bubbleArray().size()) - 1);
  // Waits for the sending to end either way. A failed send then shows at once in the next check
  // instead of using up the whole wait.
  ASSERT_TRUE(runUntil([&] { return echo->msgRequestState() != RecordDataModel::kRequestInProgress; }, 20));
  EXPECT_EQ(echo->msgRequestState(), RecordDataModel::kRequestDone);
  EXPECT_NE(echo->msgId(), clientId);
  // Becomes true if one message of g07 has both the record's new id and the typed text. That ties
  // the id on the device to what the back end stored.
  bool inBackEnd = false;
  const Value data = im->dataSet();
  for (const Value& g : data["groups"])
    if (g["groupId"] == "g07")
      for (const Value& m : g["messages"]) inBackEnd |= m["msgId"] == echo->msgId() && m["content"] == "端到端的一条";
  EXPECT_TRUE(inBackEnd);
}

// Opens a public account with its menu, presses one button and expects a single message of type 9
// with the menu entry's text.
TEST_F(ChatDemoTest, AClickOnTheITMenuIsSentAsAnEvent) {
  // Stays null when the account is not in the data, and the array check below then stops the test.
  Value menu;
  for (const Value& a : demo["publicAccounts"])
    if (a["id"] == "JX-it") menu = a["menu"];
  ASSERT_TRUE(menu.is_array());
  // Group type 3 with the account as its sole participant, whose status is 8 + 3 = 11. The menu
  // travels inside the group model.
  auto g = GroupDataModel::initWithDictionary(
      {{"groupId", "pg03"}, {"groupName", "信息中心"}, {"groupType", 3}, {"status", 3}, {"menu", menu},
       {"participant", Value::array({{{"id", "JX-it"}, {"name", "信息中心"}, {"status", 0x08 | 3}}})}});
  open(g);
  ASSERT_TRUE(chat->ismenushow());
  std::shared_ptr<platform::ui::Button> duty;
  // The button is picked by its tag and not by its place or title, so duty stays null if no button
  // carries 1002.
  for (const auto& b : chat->toolbarBtnsArray())
    if (b->tag() == 1002) duty = b;
  ASSERT_TRUE(duty);
  chat->menu(*duty);
  // Filters the sends down to type 9, given as text or as a number. A body without msgType yields
  // null and is passed over.
  auto events = [&] {
    std::vector<Value> out;
    for (const auto& b : sends())
      if (b.value("msgType", Value()) == "9" || b.value("msgType", Value()) == 9) out.push_back(b);
    return out;
  };
  ASSERT_TRUE(runUntil([&] { return events().size() == 1; }, 10));
  EXPECT_EQ(events()[0]["content"], "值班查询");
  EXPECT_EQ(events()[0]["groupId"], "pg03");
}

// Finds the message with the avatar link in the demo data, taps its bubble and waits for the
// avatar screen to come to the top.
TEST_F(ChatDemoTest, TheTrainingGroupsAvatarLinkOpensTheAvatarScreen) {
  const Value& g = demoGroup("g22");
  ASSERT_TRUE(g.is_object() && g.contains("messages"));
  Value people = Value::array();
  for (const Value& id : g["participantIds"])
    if (id != "p01") people.push_back({{"id", id}, {"name", nameOf(id)}, {"status", 3}});
  auto model = GroupDataModel::initWithDictionary({{"groupId", "g22"}, {"groupName", g["groupName"]},
                                                   {"groupType", g["groupType"]}, {"status", 3}, {"participant", people}});
  storeGroup(model);
  open(model);
  // The message is found by its link and not by a fixed id, so the demo data may renumber its
  // messages. If several carried the link, the last would be used.
  std::string linkId;
  for (const Value& m : g["messages"])
    if (m.contains("param") && m["param"].contains("webpageUrl") && m["param"]["webpageUrl"] == "vaporden://personalsetting")
      linkId = m["msgId"].get<std::string>();
  ASSERT_FALSE(linkId.empty()) << "the demo data carries the avatar link";
  const int row = chat->rowOfTableView(linkId);
  ASSERT_GE(row, 0);
  auto cell = std::dynamic_pointer_cast<BubbleTableViewCell>(
      chat->bubbleTable()->cellForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(row, 0)));
  ASSERT_TRUE(cell);
  // Calls the bubble's tap handler directly. The new screen may come up later, hence the wait that
  // follows.
  cell->bubbleBtnTapPressed();
  // On failure the message names the type of the screen that was on top, or "none".
  ASSERT_TRUE(platform::testing::runUntil(
      [&] { return std::dynamic_pointer_cast<QZAvatarSettingViewController>(nav->topViewController()) != nullptr; }))
      << (nav->topViewController() ? typeid(*nav->topViewController()).name() : "none");
  EXPECT_EQ(PUXSetting::sharedSetting()->showAvatarFlag, 1);  // the prompt is not offered again
}

}  // namespace
}  // namespace chat
