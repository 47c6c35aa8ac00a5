// The chat's history: pages of the IM store, the server's timeline, older
// pages and the answers that must change nothing.
#include "chat/ChatFixture.h"

#include "lorvist/Controller/Chat/BubbleTableViewCell.h"

#include "lorvist_common/net/PUXResultDataModel.h"
#include "support/MainLoopWatch.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace chat {
namespace {

constexpr const char* kTimelinePath = "/rxLite/convers/recordTimeline.action";

class ChatHistoryTest : public ChatTest {
 protected:
  // A group of p01, p02 and p03 with `stored` messages in the store and
  // `fresh` newer ones on the server only.
  std::shared_ptr<GroupDataModel> storedGroup(int stored, int fresh, const std::string& id = "g1") {
    serveGroup(id, "项目组", 2, {"p02", "p03"}, chatMessages(id + "n", fresh, 100000));
    auto g = group(id, "项目组", 2, {"p02", "p03"});
    storeGroup(g);
    Value old = chatMessages(id, stored);
    for (Value& m : old) m["groupId"] = id;
    storeMessages(old);
    return g;
  }
  // Up to the top `pages` times, each reading one older page.
  void readOlderPages(int pages) {
    auto& table = *chat->bubbleTable();
    for (int i = 0; i < pages; ++i) {
      table.setContentOffset({0, 0});
      chat->scrollViewDidEndDecelerating(table);
      settle();
    }
  }
  std::string storedUpdateTime(const std::string& id) {
    auto g = dao()->queryPrivateGroupWithGroupId(id);
    return g ? g->updateTime() : "(none)";
  }
};

TEST_F(ChatHistoryTest, TheNewestPageThenTheTimelineWithAFewNewMessages) {
  auto g = storedGroup(25, 3);
  open(g);

  auto asked = bodiesAt(kTimelinePath);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["groupId"], "g1");
  EXPECT_TRUE(asked[0].contains("lastUpdateTime"));
  EXPECT_TRUE(asked[0].contains("userId"));
  EXPECT_FALSE(asked[0].contains("from"));

  // Three new ones: stored at once, counted into the shown length.
  EXPECT_EQ(storedCount("g1"), 28u);
  EXPECT_EQ(chat->limitSatrt(), 3);
  auto ids = rowIds();
  ASSERT_EQ(ids.size(), 13u);
  EXPECT_EQ(ids.front(), "g1-m1015");
  EXPECT_EQ(ids.back(), "g1n-m1002");
  EXPECT_TRUE(chat->hasLastPage());
  // The conversation's time is the answer's.
  EXPECT_NE(storedUpdateTime("g1"), "");
  EXPECT_EQ(chat->group()->updateTime(), storedUpdateTime("g1"));
}

TEST_F(ChatHistoryTest, ALargeAnswerIsStoredApartAndTheListKeepsItsLength) {
  auto g = storedGroup(5, 12);
  open(g);
  EXPECT_EQ(storedCount("g1"), 17u);
  EXPECT_EQ(chat->limitSatrt(), 0);
  auto ids = rowIds();
  ASSERT_EQ(ids.size(), 10u);
  EXPECT_EQ(ids.front(), "g1n-m1002");
  EXPECT_EQ(ids.back(), "g1n-m1011");
  EXPECT_NE(storedUpdateTime("g1"), "");
}

TEST_F(ChatHistoryTest, AnotherPageExistsOnlyWhenTheLastOneWasFull) {
  struct Case {
    int stored;
    bool firstHasLast;
    size_t afterOlder;
    bool laterHasLast;
  };
  for (const Case& c : {Case{9, false, 9, false}, Case{10, true, 10, false}, Case{11, true, 11, false},
                        Case{20, true, 20, true}, Case{25, true, 20, true}}) {
    SCOPED_TRACE(c.stored);
    const std::string id = "gp" + std::to_string(c.stored);
    auto g = storedGroup(c.stored, 0, id);
    open(g);
    EXPECT_EQ(rowIds().size(), std::min<size_t>(c.stored, 10));
    EXPECT_EQ(chat->hasLastPage(), c.firstHasLast);
    chat->bubbleTable()->setContentOffset({0, 0});
    chat->scrollViewDidEndDecelerating(*chat->bubbleTable());
    settle();
    EXPECT_EQ(rowIds().size(), c.afterOlder);
    EXPECT_EQ(chat->hasLastPage(), c.laterHasLast);
    EXPECT_FALSE(chat->isLoading());
  }
}

TEST_F(ChatHistoryTest, AnOlderPageKeepsTheShownRowsWhereTheyWere) {
  auto g = storedGroup(30, 0);
  open(g);
  auto& table = *chat->bubbleTable();
  table.setContentOffset({0, 0});
  table.layoutIfNeeded();
  const std::string firstShown = rowIds().front();
  const double before = table.rectForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(0, 0)).origin.y -
                        table.contentOffset().y;
  chat->scrollViewDidEndDecelerating(table);
  settle();
  auto ids = rowIds();
  ASSERT_EQ(ids.size(), 20u);
  const int row = static_cast<int>(std::find(ids.begin(), ids.end(), firstShown) - ids.begin());
  ASSERT_EQ(row, 10);
  const double after = table.rectForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(row, 0)).origin.y -
                       table.contentOffset().y;
  EXPECT_NEAR(after, before, 1.0);
  // Away from the very top nothing more is read.
  table.setContentOffset({0, 40});
  chat->scrollViewDidEndDecelerating(table);
  settle();
  EXPECT_EQ(rowIds().size(), 20u);
}

TEST_F(ChatHistoryTest, OlderPagesGiveTheRowsOfAWholeBuildAndKeepTheReadRowToTheLast) {
  // A minute apart: a header every six messages, so each page's seam moves
  // the headers of the rows below it (the first row shown had one against
  // no header at all).
  auto g = storedGroup(45, 0);
  open(g);
  auto& table = *chat->bubbleTable();
  using Row = std::tuple<std::string, std::optional<std::string>, double>;
  auto rows = [&] {
    std::vector<Row> out;
    for (size_t i = 0; i < chat->bubbleArray().size(); ++i) {
      const auto& r = *chat->bubbleArray()[i];
      out.emplace_back(r.record->msgId(), r.header, r.cellHeight);
      // The table's rows are the rows built.
      EXPECT_EQ(table.rectForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(static_cast<int>(i), 0))
                    .size.height,
                r.cellHeight)
          << r.record->msgId();
    }
    return out;
  };
  auto onScreen = [&](const std::string& id) {
    const int row = chat->rowOfTableView(id);
    return table.rectForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(row, 0)).origin.y -
           table.contentOffset().y;
  };
  for (int page = 0; page < 4; ++page) {
    table.setContentOffset({0, 0});
    table.layoutIfNeeded();
    const std::string read = rowIds()[0];
    const double before = onScreen(read);
    chat->scrollViewDidEndDecelerating(table);
    settle();
    ASSERT_EQ(rowIds().size(), std::min<size_t>(45, 20 + 10 * page));
    // The row being read stays where it was on screen, also when the last
    // page takes the spinner above the rows away.
    EXPECT_NEAR(onScreen(read), before, 1.0) << "page " << page;
    // What the cells on screen show is their rows' header.
    for (const auto& c : table.visibleCells()) {
      auto bubble = std::dynamic_pointer_cast<BubbleTableViewCell>(c);
      ASSERT_TRUE(bubble && bubble->dataInternal());
      const auto& header = bubble->dataInternal()->header;
      EXPECT_EQ(bubble->headerLabel()->isHidden(), !header);
      if (header) EXPECT_EQ(bubble->headerLabel()->text(), *header);
    }
    const auto paged = rows();
    chat->reloadData();
    window->layoutIfNeeded();
    EXPECT_EQ(paged, rows()) << "page " << page;
  }
  // Back from a screen over it, the chat reads its messages again: the
  // same rows, each showing the message as read now.
  const auto shown = rows();
  nav->pushViewControllerAnimated(platform::ui::ViewController::init(), false);
  settle();
  nav->popViewControllerAnimated(false);
  settle();
  EXPECT_EQ(rows(), shown);
  for (size_t i = 0; i < chat->bubbleArray().size(); ++i)
    EXPECT_EQ(chat->bubbleArray()[i]->record, chat->recordsList()[i]) << i;
  // Meanwhile one message went and another grew to three lines: only the
  // grown one's row is made again, the others are the rows shown, and all
  // are the rows a whole build gives.
  const auto before = chat->bubbleArray();
  const std::string gone = before[5]->record->msgId(), grown = before[9]->record->msgId();
  ASSERT_TRUE(dao()->deleteRecordWithMsgId(gone));
  Value changed = chatMessage(grown, "p02", 0, 2, std::string(60, 'w') + " " + std::string(60, 'w'));
  changed["sendTime"] = before[9]->record->sendTime();
  changed["groupId"] = "g1";
  storeMessages(Value::array({changed}));
  nav->pushViewControllerAnimated(platform::ui::ViewController::init(), false);
  settle();
  nav->popViewControllerAnimated(false);
  settle();
  ASSERT_EQ(chat->bubbleArray().size(), before.size() - 1);
  for (const auto& row : chat->bubbleArray()) {
    const bool kept = std::find(before.begin(), before.end(), row) != before.end();
    EXPECT_EQ(kept, row->record->msgId() != grown) << row->record->msgId();
    EXPECT_NE(row->record->msgId(), gone);
  }
  EXPECT_GT(chat->bubbleArray()[8]->cellHeight, before[9]->cellHeight);
  const auto returned = rows();
  chat->reloadData();
  window->layoutIfNeeded();
  EXPECT_EQ(rows(), returned);
}

TEST_F(ChatHistoryTest, NewMessagesMoveTheListOnlyNearItsBottom) {
  auto g = storedGroup(30, 0);
  open(g);
  auto& table = *chat->bubbleTable();
  // Two older pages, then read far up: a new message leaves the reader where they are.
  readOlderPages(2);
  ASSERT_EQ(rowIds().size(), 30u);
  table.setContentOffset({0, 0});
  ASSERT_TRUE(im->say("g1", "p02", "上面的人看不到"));
  platform::NotificationCenter::defaultCenter().postNotification("needUpdate");
  settle();
  EXPECT_EQ(rowIds().size(), 31u);
  EXPECT_EQ(table.contentOffset().y, 0);
  // At the bottom the list follows.
  table.setContentOffset({0, std::max(0.0, table.contentSize().height - table.bounds().size.height)});
  ASSERT_TRUE(im->say("g1", "p03", "到底了"));
  platform::NotificationCenter::defaultCenter().postNotification("needUpdate");
  settle();
  // A message of the same second as the last answer may come twice; it is stored once.
  EXPECT_GE(rowIds().size(), 32u);
  EXPECT_EQ(storedCount("g1"), 32u);
  EXPECT_EQ(chat->bubbleArray().back()->record->content(), "到底了");
  EXPECT_GE(table.contentOffset().y + table.bounds().size.height, table.contentSize().height - 1);
  EXPECT_EQ(bodiesAt(kTimelinePath).size(), 3u);
}

// Read far up, a poll that changes a row above (a card answered, taller now)
// and brings a new one leaves the row under the reader's eyes where it was.
TEST_F(ChatHistoryTest, APollThatChangesAndAddsRowsKeepsTheReadRowInPlace) {
  auto g = storedGroup(40, 0);
  open(g);
  auto& table = *chat->bubbleTable();
  readOlderPages(2);
  ASSERT_EQ(rowIds().size(), 30u);
  auto gapOf = [&](const std::string& msgId) {
    auto ids = rowIds();
    const auto at = std::find(ids.begin(), ids.end(), msgId);
    if (at == ids.end()) return -1000.0;
    table.layoutIfNeeded();
    const auto path = platform::ui::IndexPath::indexPathForRowInSection(static_cast<int>(at - ids.begin()), 0);
    return table.rectForRowAtIndexPath(path).origin.y - table.contentOffset().y;
  };
  const std::string read = "g1-m1025";
  table.setContentOffset({0, table.contentOffset().y + gapOf(read) - 20});
  table.layoutIfNeeded();
  ASSERT_NEAR(gapOf(read), 20, 0.5);
  Value changed = chatMessage("g1-m1020", "p02", 20 * 60, 2, "第20条，已处理：这一条的内容变长了，占了好几行，比原来高出不少，"
                                                            "所以它下面的每一行都往下挪");
  Value fresh = chatMessage("g1-new", "p03", 41 * 60, 2, "新来的");
  answerRaw("rxLite/convers/recordTimeline.action", [changed, fresh] {
    return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0},
                             {"data", {{"groupId", "g1"}, {"updateTime", chatTimeAt(41 * 60)},
                                       {"list", Value::array({changed, fresh})}}}});
  });
  platform::NotificationCenter::defaultCenter().postNotification("needUpdate");
  settle();
  ASSERT_EQ(rowIds().back(), "g1-new");
  EXPECT_NEAR(gapOf(read), 20, 1) << "the read row moved";
}

// A poll's answer changes the rows of the messages it names and adds the
// new ones in their places; every other row stays the row it was, the row
// being read stays where it is, the rows are those a whole build of the
// store's newest messages gives, and the next older page follows on.
TEST_F(ChatHistoryTest, APollTouchesOnlyTheRowsItNamesAndKeepsTheReadRow) {
  struct Case {
    const char* name;
    std::vector<Value> answer;
    int added;         // rows more than before
    const char* gone;  // a row the answer takes the place of
  };
  Value copy = chatMessage("s-1", "p01", 35 * 60 + 20, 2, "我发的");
  copy["clientMsgId"] = "c-1";
  const std::vector<Case> cases = {
      {"a new message", {chatMessage("x-new", "p03", 41 * 60, 2, "新来的")}, 1, nullptr},
      {"a row above the read one changed, and a new one",
       {chatMessage("g1-m1020", "p02", 20 * 60, 2, "第20条，已处理：这一条的内容变长了，占了好几行，比原来高出不少，所以它下面的每一行都往下挪"),
        chatMessage("x-new", "p03", 41 * 60, 2, "新来的")},
       1, nullptr},
      {"a message between two above the read one", {chatMessage("x-mid", "p03", 22 * 60 + 30, 2, "晚到的")}, 1, nullptr},
      {"a message older than every loaded one", {chatMessage("x-old", "p03", 5 * 60 + 30, 2, "很早的")}, 0, nullptr},
      {"the server's copy of this device's unanswered send", {copy}, 0, "c-1"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "gq" + std::to_string(++n);
    auto g = storedGroup(40, 0, id);
    // A send of p01 whose answer never came.
    Value echo = chatMessage("c-1", "p01", 35 * 60 + 10, 2, "我发的");
    echo["groupId"] = id;
    storeMessages(Value::array({echo}));
    open(g);
    readOlderPages(2);
    ASSERT_EQ(rowIds().size(), 30u);
    auto& table = *chat->bubbleTable();
    auto gapOf = [&](const std::string& msgId) {
      const int row = chat->rowOfTableView(msgId);
      if (row < 0) return -1000.0;
      table.layoutIfNeeded();
      return table.rectForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(row, 0)).origin.y -
             table.contentOffset().y;
    };
    const std::string read = id + "-m1025";
    table.setContentOffset({0, table.contentOffset().y + gapOf(read) - 20});
    table.layoutIfNeeded();
    ASSERT_NEAR(gapOf(read), 20, 0.5);
    const auto before = chat->bubbleArray();
    Value list = Value::array();
    std::set<std::string> named;
    for (Value m : c.answer) {
      if (std::string(m["msgId"]).starts_with("g1-")) m["msgId"] = id + std::string(m["msgId"]).substr(2);
      named.insert(m["msgId"]);
      list.push_back(m);
    }
    answerRaw("rxLite/convers/recordTimeline.action", [id, list] {
      return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0},
                               {"data", {{"groupId", id}, {"updateTime", chatTimeAt(42 * 60)}, {"list", list}}}});
    });
    platform::NotificationCenter::defaultCenter().postNotification("needUpdate");
    settle();

    // The newest messages of the store, oldest first.
    auto storeIds = [&](size_t count) {
      std::vector<std::string> ids;
      for (const auto& r : dao()->queryRecordWithGroupIdToUserIdPublicIdPageCount(id, std::nullopt, std::nullopt, 0,
                                                                                   static_cast<int>(count)))
        ids.insert(ids.begin(), r->msgId());
      return ids;
    };
    ASSERT_EQ(rowIds().size(), 30u + c.added);
    EXPECT_EQ(rowIds(), storeIds(30 + c.added));
    if (c.gone) {
      EXPECT_LT(chat->rowOfTableView(c.gone), 0);
    }
    for (const auto& row : chat->bubbleArray()) {
      if (named.count(row->record->msgId())) continue;
      EXPECT_TRUE(std::find(before.begin(), before.end(), row) != before.end()) << row->record->msgId() << " was made again";
    }
    EXPECT_NEAR(gapOf(read), 20, 1) << "the read row moved";
    expectRowsOfAWholeBuild();
    // The next older page joins the loaded ones without a gap or a repeat.
    readOlderPages(1);
    EXPECT_EQ(rowIds(), storeIds(40 + c.added));
  }
}

TEST_F(ChatHistoryTest, AnswersOfTheWrongShapeChangeNothing) {
  using Response = FakeServer::Response;
  struct Case {
    const char* name;
    std::function<Response()> answer;
  };
  const Value oneMessage = Value::array({chatMessage("bad-1", "p02", 99999)});
  auto ok = [](Value data) { return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", std::move(data)}}); };
  const std::vector<Case> cases = {
      {"list an object", [&] { return ok({{"groupId", "g1"}, {"list", {{"msgId", "bad-1"}}}, {"updateTime", "2027-01-01 00:00:00"}}); }},
      {"updateTime a number", [&] { return ok({{"groupId", "g1"}, {"list", oneMessage}, {"updateTime", 20270101}}); }},
      {"no groupId", [&] { return ok({{"list", oneMessage}, {"updateTime", "2027-01-01 00:00:00"}}); }},
      {"groupId a number", [&] { return ok({{"groupId", 1}, {"list", oneMessage}, {"updateTime", "2027-01-01 00:00:00"}}); }},
      {"data a list", [&] { return ok(oneMessage); }},
      {"a cut body", [] { return FakeServer::text(R"({"success":true,"data":{"groupId":"g1","list":[{"msgId":"bad-1",)", 200, "application/json"); }},
      {"HTTP 500", [] { return FakeServer::text("server error", 500); }},
      {"a refusal", [] { return FakeServer::json({{"success", false}, {"error", "不行"}, {"errorCode", 1}, {"data", nullptr}}); }},
  };
  auto g = storedGroup(5, 0);
  const std::string timeBefore = storedUpdateTime("g1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answerRaw("rxLite/convers/recordTimeline.action", c.answer);
    open(group("g1", "项目组", 2, {"p02", "p03"}));
    EXPECT_EQ(storedCount("g1"), 5u);
    EXPECT_EQ(storedUpdateTime("g1"), timeBefore);
    EXPECT_EQ(rowIds().size(), 5u);
    EXPECT_EQ(chat->limitSatrt(), 0);
  }
}

TEST_F(ChatHistoryTest, TimelineAnswersAreReadByTheirTypes) {
  auto read = [](const Value& data) {
    PUXConnectResult result;
    result.envelope = PUXResultDataModel::initWithDictionary({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", data}});
    return JXChatViewController::timelineAnswerOfResult(nullptr, result);
  };
  // Items that are not messages are passed over; a missing list is none.
  auto answer = read({{"groupId", "g1"},
                      {"updateTime", "2027-01-01 00:00:00"},
                      {"list", Value::array({7, "text", nullptr, Value::object(), chatMessage("a", "p02", 1)})}});
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->groupId, "g1");
  EXPECT_EQ(answer->updateTime, "2027-01-01 00:00:00");
  ASSERT_EQ(answer->list.size(), 1u);
  EXPECT_EQ(answer->list[0]->groupId(), "g1");
  auto bare = read({{"groupId", "g1"}});
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->list.empty());
  EXPECT_EQ(bare->updateTime, "");
  for (const Value& bad : {Value("g1"), Value(3), Value::array(), Value{{"groupId", ""}},
                           Value{{"groupId", "g1"}, {"list", "[]"}}, Value{{"groupId", "g1"}, {"updateTime", true}}}) {
    SCOPED_TRACE(bad.dump());
    EXPECT_FALSE(read(bad));
  }
}

TEST_F(ChatHistoryTest, AConversationWithoutIdTakesTheAnswersId) {
  serveGroup("g2", "李四", 1, {"p02"}, chatMessages("g2", 2, 5000));
  auto g = group("", "李四", 1, {"p02"});
  open(g);
  auto asked = bodiesAt(kTimelinePath);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["groupId"], "");
  EXPECT_EQ(asked[0]["userId"], "p02");
  EXPECT_EQ(chat->group()->groupId(), "g2");
  EXPECT_EQ(storedCount("g2"), 2u);
  EXPECT_EQ(rowIds().size(), 2u);
}

TEST_F(ChatHistoryTest, TheTodoConversationAsksForNotifications) {
  serveGroup("g8", "待办通知", 8, {"JX-10001"}, Value::array());
  open(group("g8", "待办通知", 8, {"JX-10001"}));
  // Asked again by the empty filter's loader.
  auto asked = bodiesAt(kTimelinePath);
  ASSERT_FALSE(asked.empty());
  for (const Value& body : asked) {
    EXPECT_EQ(body["from"], "notification");
    EXPECT_EQ(body["groupId"], "g8");
  }
}

TEST_F(ChatHistoryTest, TheManagerOfAnAccountAsksThePublicTimeline) {
  auto account = PubAccountDataModel::initWithDictionary({{"id", "JX-news"}, {"name", "公司新闻"}, {"manager", true}});
  account->setPublicId("JX-news");
  auto g = group("pg-JX-news", "王五", 1, {"p03"});
  open(g, JXChatViewController::kChatModePublicManager, account);
  EXPECT_TRUE(bodiesAt(kTimelinePath).empty());
  auto asked = bodiesAt("/rxLite/convers/public/recordTimeline.action");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["publicId"], "JX-news");
  EXPECT_EQ(asked[0]["groupId"], "pg-JX-news");
  // The signal of its own list fetches again; the private one does not.
  platform::NotificationCenter::defaultCenter().postNotification("needUpdate");
  settle();
  EXPECT_EQ(bodiesAt("/rxLite/convers/public/recordTimeline.action").size(), 1u);
}

TEST_F(ChatHistoryTest, ASearchedMessageThatIsGoneKeepsTheList) {
  auto g = storedGroup(12, 0);
  chat = JXChatViewController::initWithGroupPubAccountMode(g, nullptr, JXChatViewController::kChatModeNormal);
  chat->setStrScrollToMsgId("no-such-message");
  show(chat);
  EXPECT_EQ(rowIds().size(), 10u);
  EXPECT_TRUE(chat->strScrollToMsgId().empty());

  // A stored one is shown from itself on.
  chat = JXChatViewController::initWithGroupPubAccountMode(g, nullptr, JXChatViewController::kChatModeNormal);
  chat->setStrScrollToMsgId("g1-m1001");
  show(chat);
  auto ids = rowIds();
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids.front(), "g1-m1001");
}

TEST_F(ChatHistoryTest, PagingReusesCellsByKindAndEachShowsItsOwnMessage) {
  auto g = storedGroup(90, 0);
  open(g);
  auto& table = *chat->bubbleTable();
  std::set<const platform::ui::TableViewCell*> cells;
  auto look = [&] {
    table.layoutIfNeeded();
    for (const auto& c : table.visibleCells()) {
      cells.insert(c.get());
      auto bubble = std::dynamic_pointer_cast<BubbleTableViewCell>(c);
      ASSERT_TRUE(bubble && bubble->dataInternal());
      const auto& record = *bubble->dataInternal()->record;
      EXPECT_EQ(bubble->reuseIdentifier(), BubbleTableViewCell::reuseIdentifierForRecord(record));
      if (record.msgType() == 2) {
        EXPECT_EQ(bubble->textContentLabel()->text(), record.content());
      }
    }
  };
  look();
  for (int page = 0; page < 8; ++page) {
    table.setContentOffset({0, 0});
    chat->scrollViewDidEndDecelerating(table);
    settle();
    look();
    // Down through the rows read so far, as a reader scrolls back.
    for (double y = 0; y < table.contentSize().height; y += table.frame().size.height / 2) {
      table.setContentOffset({0, y});
      look();
    }
  }
  EXPECT_EQ(rowIds().size(), 90u);
  // Cells come back for other messages of their kind: far fewer than rows.
  EXPECT_LT(cells.size(), 40u);
  EXPECT_LE(table.pooledCellCount(), platform::ui::CellReuse<platform::ui::TableViewCell>::kMaxPooled);
}

TEST_F(ChatHistoryTest, OpeningAndPagingKeepTheMainLoopTurning) {
  auto g = storedGroup(60, 12);
  module_entry::MainLoopWatch watch;
  open(g);
  for (int i = 0; i < 4; ++i) {
    chat->bubbleTable()->setContentOffset({0, 0});
    chat->scrollViewDidEndDecelerating(*chat->bubbleTable());
    settle();
  }
  EXPECT_EQ(rowIds().size(), 50u);
  // A loose guard: the figure itself comes from the bench.
  EXPECT_TRUE(watch.longestTurnWithin(30));
}

}  // namespace
}  // namespace chat
