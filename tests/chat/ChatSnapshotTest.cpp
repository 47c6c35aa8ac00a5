// Pictures of the chat for a person to look at, made of the demo company's
// own messages: a one-to-one chat with a text, a voice message, a picture
// and a file; a group with names, a tip line, a card and a link; 公司新闻;
// the to-do conversation; the plus board and the keyboard up.
#include "chat/ChatFixture.h"

#include "platform/core/Json.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace chat {
namespace {

class ChatSnapshotTest : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    const std::filesystem::path source = std::getenv("PROJECT_SOURCE_DIR");
    // The application's pictures: bubbles, bars and icons.
    for (const auto& entry : std::filesystem::directory_iterator(source / "app/resources")) {
      const std::string name = entry.path().filename();
      if (name == "www" || name.ends_with(".plist")) continue;
      std::filesystem::create_symlink(entry.path(), std::filesystem::path(resourcesPath()) / name);
    }
    std::ifstream in(source / "tools/demo_backend/data/demo-company.json");
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = platform::json::parse(text.str());
    ASSERT_TRUE(parsed && parsed->is_object());
    demo = *parsed;
  }
  // The first message of the demo company of `type` (sent by `from` when given).
  Value demoMessage(int type, const std::string& from = "") {
    for (const Value& g : demo["groups"])
      for (const Value& m : g["messages"])
        if (m["msgType"] == type && (from.empty() || m["fromUserId"] == from) &&
            (type != 8 || m["param"]["ext"] == "pptx"))
          return m;
    for (const Value& a : demo["publicAccounts"])
      for (const Value& m : a["messages"])
        if (m["msgType"] == type) return m;
    ADD_FAILURE() << "no message of type " << type;
    return Value::object();
  }
  std::string nameOf(const std::string& id) {
    for (const Value& p : demo["persons"])
      if (p["id"] == id) return p["name"];
    return id;
  }
  // The demo server with `id` holding these messages (sent one minute
  // apart, `from` taking turns), and the conversation opened.
  void openWith(const std::string& id, const std::string& name, int type, const std::vector<std::string>& members,
                std::vector<Value> messages) {
    Value data = demo;
    Value ids = Value::array({"p01"});
    for (const auto& m : members) ids.push_back(m);
    for (size_t i = 0; i < messages.size(); ++i) messages[i]["sendTime"] = chatTimeAt(static_cast<int>(i) * 60);
    data["groups"].push_back({{"groupId", id}, {"groupName", name}, {"groupType", type}, {"status", 3},
                              {"participantIds", ids}, {"messages", Value(messages)}});
    startServer(data);
    Value people = Value::array();
    for (const auto& m : members) people.push_back({{"id", m}, {"name", nameOf(m)}, {"status", 3}});
    open(GroupDataModel::initWithDictionary(
        {{"groupId", id}, {"groupName", name}, {"groupType", type}, {"status", 3}, {"participant", people}}));
  }
  void snapshot(const std::string& name) {
    // The pictures come from the loader's queue.
    platform::testing::runFor(0.8);
    window->layoutIfNeeded();
    EXPECT_FALSE(platform::testing::saveSnapshot(window, name).empty());
  }
  static Value from(Value m, const std::string& person, const std::string& id) {
    m["fromUserId"] = person;
    m["msgId"] = id;
    m.erase("direction");
    return m;
  }

  Value demo;
};

TEST_F(ChatSnapshotTest, OneToOneChatWithEveryKindThenItsBoards) {
  openWith("s1", nameOf("p06"), 1, {"p06"},
           {from(demoMessage(2, "p06"), "p06", "s1-1"), from(demoMessage(3), "p01", "s1-2"),
            from(demoMessage(4), "p06", "s1-3"), from(demoMessage(8), "p01", "s1-4"),
            from(demoMessage(2, "p01"), "p01", "s1-5")});
  ASSERT_EQ(rowIds().size(), 5u);
  snapshot("one_to_one");
  JXSetting::sharedSetting()->defaultChatKeyboardType = 0;
  chat->addBtnClick();
  snapshot("plus_board");
  chat->hideInputBoard();
  chat->contentView()->becomeFirstResponder();
  snapshot("keyboard");
}

TEST_F(ChatSnapshotTest, GroupWithNamesATipACardAndALink) {
  Value link;
  for (const Value& g : demo["groups"])
    for (const Value& m : g["messages"])
      if (m["msgType"] == 7 && m["param"]["webpageUrl"].get<std::string>().rfind("http", 0) == 0) link = m;
  ASSERT_TRUE(link.is_object());
  openWith("s2", "移动开发部", 2, {"p05", "p06", "p07"},
           {from(demoMessage(0), "p05", "s2-1"), from(demoMessage(2, "p05"), "p05", "s2-2"),
            from(demoMessage(2, "p07"), "p07", "s2-3"), from(demoMessage(5), "p06", "s2-4"), from(link, "p07", "s2-5")});
  ASSERT_EQ(rowIds().size(), 5u);
  EXPECT_EQ(chat->titleText(), "移动开发部(4人)");
  snapshot("group");
}

TEST_F(ChatSnapshotTest, TheCompanyNewsAccount) {
  startServer(demo);
  Value account;
  for (const Value& a : demo["publicAccounts"])
    if (a["id"] == "JX-news") account = a;
  ASSERT_TRUE(account.is_object());
  auto g = group(account["groupId"], "公司新闻", 3, {"JX-news"});
  storeGroup(g);
  Value messages = account["messages"];
  for (Value& m : messages) m["groupId"] = account["groupId"];
  storeMessages(messages);
  open(g);
  ASSERT_FALSE(rowIds().empty());
  snapshot("company_news");
}

TEST_F(ChatSnapshotTest, TheToDoConversation) {
  startServer(demo);
  auto g = group("g40", "待办", 8, {"JX-10001"});
  storeGroup(g);
  open(g);
  EXPECT_FALSE(rowIds().empty());
  snapshot("todo");
}

}  // namespace
}  // namespace chat
