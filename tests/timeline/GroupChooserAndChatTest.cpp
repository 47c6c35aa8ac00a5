// The existing-conversation chooser and the chat screen's initialisers.
#include "TimelineFixture.h"

#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "module/JXGroupTimelineViewController.h"

namespace timeline {
namespace {

// Feeds the conversation chooser and the chat screen with groups and persons built in the test,
// then reads back what they show. Stored groups go in through `store`, so the chooser and the chat
// opened for a person find them there, while other chats are handed a group directly. Picks
// collects, in order, the id of each group the chooser reports to its delegate, which shows both
// which row was taken and how often.
struct Picks : JXGroupTimelineViewControllerDelegate {
  std::vector<std::string> ids;
  void groupTimelineGroup(JXGroupTimelineViewController&, const std::shared_ptr<GroupDataModel>& g) override {
    ids.push_back(g->groupId());
  }
};

TEST_F(TimelineTest, TheChooserListsMultiPersonConversationsOnlyAndReportsThePick) {
  // Only type 2 may be listed: "one" is type 1 and "pub" type 3, so both drop out. The rest are
  // expected with timeAt(2) ahead of timeAt(0).
  store(Value::array({groupJson("one", "李四", 1, timeAt(1)), groupJson("team", "研发部", 2, timeAt(2), 5),
                      groupJson("pub", "公司新闻", 3, timeAt(3), 0, 3, "JX-news"),
                      groupJson("older", "市场部", 2, timeAt(0))}));
  auto chooser = JXGroupTimelineViewController::init();
  EXPECT_EQ(chooser->title(), "选择一个已有会话");
  std::vector<std::string> ids;
  for (const auto& g : chooser->groups()) ids.push_back(g->groupId());
  EXPECT_EQ(ids, (std::vector<std::string>{"team", "older"}));

  auto picks = std::make_shared<Picks>();
  chooser->setDelegate(picks);
  // The chooser sits on top of another controller, so that a pop of its own would show up in
  // topViewController().
  auto navigation = platform::ui::NavigationController::initWithRootViewController(platform::ui::ViewController::init());
  navigation->pushViewControllerAnimated(chooser, false);
  chooser->view()->layoutIfNeeded();
  EXPECT_EQ(chooser->tableView()->numberOfRowsInSection(0), 2);
  EXPECT_EQ(chooser->tableView()->rowHeight(), 73);
  // Row 1 is the second id of the list above, "older".
  platform::ui::testing::tapRowAtIndexPath(*chooser->tableView(), platform::ui::IndexPath::indexPathForRowInSection(1, 0));
  EXPECT_EQ(picks->ids, (std::vector<std::string>{"older"}));
  // It does not close itself, nor read the store again.
  EXPECT_EQ(navigation->topViewController(), chooser);
  // "late" is type 2 and would pass the filter, so a count still at 2 after reloadData proves the
  // rows come from the groups the chooser already holds.
  store(Value::array({groupJson("late", "新群", 2, timeAt(9))}));
  chooser->tableView()->reloadData();
  EXPECT_EQ(chooser->tableView()->numberOfRowsInSection(0), 2);
}

TEST_F(TimelineTest, AChatIsTitledByItsConversation) {
  struct Case {
    int type;
    size_t participants;
    std::string title;
  };
  // Only type 2 shows a head count, the participants plus one: 4 give 5, and an empty list still
  // gives 1. Types 1 and 3 have a participant here too, yet show the bare name.
  for (const Case& c : {Case{2, 4, "研发部(5人)"}, Case{2, 0, "研发部(1人)"}, Case{1, 1, "研发部"}, Case{3, 1, "研发部"}}) {
    auto g = GroupDataModel::init();
    g->setGroupName("研发部");
    g->setGroupType(c.type);
    // The vector starts out with null pointers, so each one is filled before the group gets them.
    std::vector<std::shared_ptr<PersonSimpleDataModel>> persons(c.participants);
    for (auto& p : persons) p = PersonSimpleDataModel::init();
    g->setParticipant(persons);
    auto chat = JXChatViewController::initWithGroupPubAccountMode(g, nullptr, 1);
    chat->view();
    EXPECT_EQ(chat->title(), c.title);
  }
  // Without a group there is no controller at all, so callers must be ready for null.
  EXPECT_EQ(JXChatViewController::initWithGroupPubAccountMode(nullptr, nullptr, 1), nullptr);
}

TEST_F(TimelineTest, AChatWithAPersonUsesTheStoredConversationOrAFreshOne) {
  store(Value::array({groupJson("g01", "李四", 1, timeAt(1))}));
  auto known = PersonSimpleDataModel::initWithDictionary({{"id", "p02"}, {"name", "李四"}});
  auto chat = JXChatViewController::initWithParticipant(known);
  EXPECT_EQ(chat->group()->groupId(), "g01");
  EXPECT_FALSE(chat->ispublic());

  // Nothing is stored for p09, so the chat makes up a type 1 group, named after the person and
  // with that person as first participant.
  auto stranger = PersonSimpleDataModel::initWithDictionary({{"id", "p09"}, {"name", "陈一"}});
  chat = JXChatViewController::initWithParticipant(stranger);
  EXPECT_EQ(chat->group()->groupType(), 1);
  EXPECT_EQ(chat->group()->groupName(), "陈一");
  EXPECT_EQ(chat->group()->participant().front()->personId(), "p09");

  // The dictionary holds just an id and a name, so the public type 3 has to follow from these.
  auto account = PersonSimpleDataModel::initWithDictionary({{"id", "JX-news"}, {"name", "公司新闻"}});
  chat = JXChatViewController::initWithParticipant(account);
  EXPECT_TRUE(chat->ispublic());
  EXPECT_EQ(chat->group()->groupType(), 3);
}

TEST_F(TimelineTest, ANewGroupKeepsItsMarkWhenTheChatGetsAFresherRecord) {
  auto g = GroupDataModel::init();
  g->setGroupId("g9");
  g->setGroupType(2);
  g->setIsNewGroup(true);
  auto chat = JXChatViewController::initWithGroupPubAccountMode(g, nullptr, 1);
  auto fresher = GroupDataModel::init();
  fresher->setGroupId("g9");
  fresher->setGroupName("新名字");
  fresher->setGroupType(2);
  // The mark moves from the old group to the new one, which was never given it. The chat keeps the
  // very object passed in, so the caller's `fresher` is changed as well.
  chat->setGroup(fresher);
  EXPECT_EQ(chat->group(), fresher);
  EXPECT_TRUE(fresher->isNewGroup());
  // The title follows the new group without reopening the chat: no participants plus one gives 1.
  EXPECT_EQ(chat->title(), "新名字(1人)");
}

}  // namespace
}  // namespace timeline
