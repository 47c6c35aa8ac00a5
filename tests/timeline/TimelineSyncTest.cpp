// The list keeps the store current from the fake IM server: the paged first
// download, its resumption, the incremental sync on "needUpdate", and
// answers of the wrong shape.
#include "TimelineFixture.h"

#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "platform/core/NotificationCenter.h"

#include <algorithm>
#include <map>
#include <set>

namespace timeline {
namespace {

// Drives the list's conversation requests against the fake server and checks what they leave in
// the store. Until the finished flag is set, the list downloads page by page from the offset kept
// in QZTimelineManager; after that, one request carries JXSetting's updateTime and brings what
// changed. Stored answers reach the rows, or the chat that is open. Offset, flag and update time
// must be set before show(), because showing the list starts the first request. The tests read the
// request bodies recorded at this path to tell which kind was sent and how often.
constexpr const char* kGroupList = "/rxLite/convers/groupList.action";

// Counts by reading the conversations back, signed so that it compares with plain int literals.
// The query also makes the tables when it is the first use of the store.
long long storedCount() { return static_cast<long long>(JXDataBaseDao::sharedDatabaseDaoInstance()->queryPrivateGroupList().size()); }

TEST_F(TimelineTest, TheFirstUseDownloadsFortyAPageAndFinishesWithTheStoredFlag) {
  startServer(dataSetWithGroups(95));
  show();
  auto manager = QZTimelineManager::shareManager();
  ASSERT_TRUE(runUntil([&] { return !manager->shouldStarPagingRequest(); }));
  auto bodies = bodiesAt(kGroupList);
  ASSERT_EQ(bodies.size(), 3u);
  // 95 conversations at 40 a page take three requests, at offsets 0, 40 and 80; the last brings
  // 15.
  for (size_t i = 0; i < bodies.size(); ++i) {
    EXPECT_EQ(bodies[i]["offset"], std::to_string(i * 40));
    EXPECT_EQ(bodies[i]["count"], "40");
    EXPECT_EQ(bodies[i]["lastUpdateTime"], "");
  }
  // The value counts conversations, not pages: it is the offset at which a resumed download
  // starts.
  EXPECT_EQ(manager->numberOfPages(), 95);
  EXPECT_EQ(storedCount(), 95);
  EXPECT_FALSE(JXSetting::sharedSetting()->updateTime.empty());
  ASSERT_TRUE(runUntil([&] { return !list->bTableReloading() && list->groups()->size() == 20; }));
  EXPECT_EQ(list->groups()->front()->groupId(), "g094");
}

TEST_F(TimelineTest, AnInterruptedDownloadResumesAtTheStoredOffsetAndTreatsItsAnswerAsTheFirstPage) {
  startServer(dataSetWithGroups(70));
  // The offset alone decides where the download goes on. The store is still empty here, so the
  // first 40 are skipped, 70 - 40 = 30 get stored, and the offset ends at 40 + 30 = 70.
  QZTimelineManager::shareManager()->setNumberOfPages(40);
  show();
  auto manager = QZTimelineManager::shareManager();
  ASSERT_TRUE(runUntil([&] { return !manager->shouldStarPagingRequest(); }));
  auto bodies = bodiesAt(kGroupList);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["offset"], "40");
  EXPECT_EQ(manager->numberOfPages(), 70);
  EXPECT_EQ(storedCount(), 30);
  EXPECT_FALSE(JXSetting::sharedSetting()->updateTime.empty());
}

TEST_F(TimelineTest, AFailedPageLeavesTheOffsetOfTheStoredPagesAndTheFlagUnset) {
  startServer(dataSetWithGroups(95));
  int answered = 0;
  auto handler = [&, data = im->dataSet()](const FakeServer::Request& r) {
    auto body = r.json().value_or(Value::object());
    if (body.value("offset", std::string()) != "0")
      return FakeServer::json({{"success", false}, {"error", "忙"}, {"errorCode", 1}, {"data", nullptr}});
    ++answered;
    Value page = Value::array();
    for (int i = 0; i < 40; ++i) page.push_back(groupJson("g" + std::to_string(i), "g", 1, timeAt(i)));
    // The answer promises more, so the list goes on to ask at offset 40, which the branch above
    // refuses.
    return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0},
                             {"data", {{"list", page}, {"more", true}, {"updateTime", "2026-12-16 10:00:00"}}}});
  };
  im->server().on("POST", kGroupList, handler);
  // This path begins with two slashes, so a request joined to a base that ends in one gets the
  // same answers.
  im->server().on("POST", std::string("/") + kGroupList, handler);
  show();
  ASSERT_TRUE(runUntil([&] { return bodiesAt(kGroupList).size() == 2; }));
  platform::testing::runFor(0.3);
  auto manager = QZTimelineManager::shareManager();
  EXPECT_TRUE(manager->shouldStarPagingRequest());
  // The offset stands at what was stored, so a later start goes on from 40 without fetching the
  // first page again.
  EXPECT_EQ(manager->numberOfPages(), 40);
  EXPECT_EQ(storedCount(), 40);
}

TEST_F(TimelineTest, APageThatCannotBeStoredDoesNotAdvanceTheStoredOffset) {
  // The second page's conversations are refused by the store.
  Value data = dataSetWithGroups(40, "g");
  Value late = dataSetWithGroups(40, "late");
  for (const Value& g : late["groups"]) data["groups"].push_back(g);
  startServer(data);
  auto table = dao()->tableNameWithTableType(0);
  ASSERT_TRUE(table);
  ASSERT_EQ(storedCount(), 0);  // the tables are made on first use
  // A trigger needs its table to exist, hence the count before it, and it must be in place before
  // show() starts the download. RAISE(ABORT) makes the insert of a late id fail, while the 40
  // conversations of the first page pass.
  ASSERT_TRUE(dao()->databaseQueue()->inDatabase([&](platform::db::Database& db) {
    ASSERT_TRUE(db.executeUpdate("CREATE TRIGGER refuse_late BEFORE INSERT ON " + *table +
                                 " WHEN NEW.groupId LIKE 'late%' BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                                 {}));
  }));
  show();
  ASSERT_TRUE(runUntil([&] { return bodiesAt(kGroupList).size() == 2; }));
  platform::testing::runFor(0.5);
  auto manager = QZTimelineManager::shareManager();
  EXPECT_EQ(manager->numberOfPages(), 40);
  EXPECT_TRUE(manager->shouldStarPagingRequest());
  EXPECT_EQ(storedCount(), 40);
  EXPECT_EQ(bodiesAt(kGroupList).size(), 2u);
}

TEST_F(TimelineTest, NeedUpdateRunsOneIncrementalRequestWithTheStoredUpdateTime) {
  startServer(dataSetWithGroups(3));
  markDownloaded();
  JXSetting::sharedSetting()->updateTime = "2026-12-01 00:00:00";
  show();
  // viewDidLoad runs the first one.
  ASSERT_TRUE(runUntil([&] { return !list->isGetGroupList(); }));
  auto bodies = bodiesAt(kGroupList);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["lastUpdateTime"], "2026-12-01 00:00:00");
  // The missing offset tells the incremental request from a paged one.
  EXPECT_FALSE(bodies[0].contains("offset"));
  EXPECT_NE(JXSetting::sharedSetting()->updateTime, "2026-12-01 00:00:00");
  ASSERT_TRUE(runUntil([&] { return !list->bTableReloading() && list->groups()->size() == 3; }));

  // Triggers while a request is in flight are dropped.
  for (int i = 0; i < 3; ++i) platform::NotificationCenter::defaultCenter().postNotification("needUpdate");
  // The flag is already up without the run loop having turned: the first post starts the request
  // at once, and the other two find it in flight.
  EXPECT_TRUE(list->isGetGroupList());
  ASSERT_TRUE(runUntil([&] { return !list->isGetGroupList(); }));
  platform::testing::runFor(0.2);
  bodies = bodiesAt(kGroupList);
  ASSERT_EQ(bodies.size(), 2u);
  // The time is read after the second answer, so this also needs that answer to have left it the
  // same.
  EXPECT_EQ(bodies[1]["lastUpdateTime"], JXSetting::sharedSetting()->updateTime);
}

TEST_F(TimelineTest, AnOpenChatGetsTheNewRecordInsteadOfAReload) {
  startServer(dataSetWithGroups(3));
  markDownloaded();
  show();
  ASSERT_TRUE(runUntil([&] { return !list->isGetGroupList() && !list->bTableReloading() && list->groups()->size() == 3; }));
  auto shown = list->groups();
  auto chat = JXChatViewController::initWithGroupPubAccountMode(shown->at(1), nullptr, 1);
  nav->pushViewControllerAnimated(chat, false);
  auto before = chat->group();
  // The last sync was before these conversations changed.
  JXSetting::sharedSetting()->updateTime = "2026-11-30 00:00:00";
  list->getGroupList();
  ASSERT_TRUE(runUntil([&] { return !list->isGetGroupList(); }));
  platform::testing::runFor(0.2);
  EXPECT_NE(chat->group(), before);
  EXPECT_EQ(chat->group()->groupId(), before->groupId());
  // A reload puts a new list object in place, so the same pointer shows that none ran.
  EXPECT_EQ(list->groups(), shown);
}

// A colleague's message while the list is scrolled deep moves its
// conversation's row to the top, and brings there one not loaded yet: the
// other rows stay the ones read before, the rows in sight stay where they
// are on screen, the order and depth are what a reload reads, and the badge
// is the store's count, also once an unread row is deleted.
TEST_F(TimelineTest, AColleaguesMessageMovesItsOwnRowAndTheRowsInSightStay) {
  startServer(dataSetWithGroups(200));
  markDownloaded();
  show();
  ASSERT_TRUE(runUntil([&] { return !list->isGetGroupList() && !list->bTableReloading() && list->groups()->size() == 20; }));
  auto table = list->tableView();
  // Two drags take the depth from 20 to 60, which with the folded row makes the 61 rows required
  // below.
  for (int page = 0; page < 2; ++page) {
    const size_t before = list->groups()->size();
    list->scrollViewWillBeginDragging(*table);
    ASSERT_TRUE(runUntil([&] { return list->groups()->size() > before; }));
  }
  // Row 20 at the top of the screen: g190 (row 10) above it, g000 not loaded.
  table->setContentOffset({0, 20 * JXTimelineViewController::kRowHeight});
  window->layoutIfNeeded();
  // The new offset may itself ask for another page. Its rows must be in before the order is
  // recorded, or they would count as a change caused by the messages.
  platform::testing::runFor(0.3);
  window->layoutIfNeeded();
  const auto before = rowIds();
  ASSERT_GE(before.size(), 61u);
  // With the newest first after the folded row, row n is conversation 200 - n: row 10 is g190, and
  // g000 would be row 200.
  ASSERT_EQ(before[10], "g190");
  ASSERT_EQ(std::count(before.begin(), before.end(), "g000"), 0);
  // Holding the pointers keeps the old models alive, so a model read again cannot get an old one's
  // address and pass for it.
  std::map<std::string, std::shared_ptr<GroupDataModel>> models;
  for (const auto& row : list->mArrayPublicAndGroups())
    if (auto* g = std::get_if<std::shared_ptr<GroupDataModel>>(&row)) models[(*g)->groupId()] = *g;
  const double offset = table->contentOffset().y;
  std::vector<std::pair<std::string, double>> inSight;
  for (const auto& path : table->indexPathsForVisibleRows())
    inSight.emplace_back(before[static_cast<size_t>(path.row)], table->rectForRowAtIndexPath(path).minY() - offset);
  ASSERT_GE(inSight.size(), 5u);

  ASSERT_TRUE(im->say("g000", "p02", "深处的新消息"));
  ASSERT_TRUE(im->say("g190", "p02", "上面的新消息"));
  platform::NotificationCenter::defaultCenter().postNotification("needUpdate");
  ASSERT_TRUE(runUntil([&] { return !list->isGetGroupList() && !list->bTableReloading(); }));
  platform::testing::drainMainQueue();
  window->layoutIfNeeded();

  const auto after = rowIds();
  ASSERT_EQ(after.size(), before.size() + 1);
  // The messages follow each other closely, so either order of the two at the top is accepted.
  EXPECT_EQ((std::set<std::string>{after[1], after[2]}), (std::set<std::string>{"g000", "g190"}));
  std::vector<std::string> rest(after.begin() + 3, after.end()), beforeRest;
  for (const auto& id : before)
    if (id != "fold" && id != "g190") beforeRest.push_back(id);
  EXPECT_EQ(rest, beforeRest);
  for (size_t row = 1; row < after.size(); ++row) {
    const auto& g = std::get<std::shared_ptr<GroupDataModel>>(list->mArrayPublicAndGroups()[row]);
    if (g->groupId() == "g000" || g->groupId() == "g190") {
      ASSERT_TRUE(g->lastMsg());
      EXPECT_EQ(g->lastMsg()->content(), g->groupId() == "g000" ? "深处的新消息" : "上面的新消息");
    } else {
      EXPECT_EQ(g, models[g->groupId()]) << g->groupId() << " was read again";
    }
  }
  // g190 already lay above the rows in sight, so moving it shifts none of them, but g000 comes in
  // as an extra row: g180 goes from row 20 to row 21. The offset has to grow by that one row for
  // every position on screen to stay equal.
  const double offsetAfter = table->contentOffset().y;
  for (const auto& [id, y] : inSight) {
    const auto at = std::find(after.begin(), after.end(), id);
    ASSERT_NE(at, after.end());
    EXPECT_EQ(table->rectForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(static_cast<int>(at - after.begin()), 0)).minY() -
                  offsetAfter,
              y)
        << id << " moved on screen";
  }
  auto badge = [&] { return list->tabBarItem()->badgeValue().value_or("0"); };
  EXPECT_EQ(badge(), std::to_string(dao()->queryJXTimelineUnreadCount()));

  // A full read of the store must give the order that moving single rows produced, or rows would
  // jump at the next reload.
  waitForReload([&] { list->reloadGroupTable(); });
  EXPECT_EQ(rowIds(), after);

  // The unread g000 deleted: its message leaves the badge.
  const unsigned unreadBefore = dao()->queryJXTimelineUnreadCount();
  const auto row = static_cast<int>(std::find(after.begin(), after.end(), "g000") - after.begin());
  list->didTriggerRightUtilityButtonAtRowWithIndex(row, 2);
  // The store's count must be down as soon as the call returns; the badge may follow later and is
  // waited for.
  ASSERT_LT(dao()->queryJXTimelineUnreadCount(), unreadBefore);
  EXPECT_TRUE(runUntil([&] { return badge() == std::to_string(dao()->queryJXTimelineUnreadCount()); }));
}

TEST_F(TimelineTest, GroupListAnswersOfTheWrongShapeChangeNothing) {
  struct Case {
    const char* name;
    std::optional<Value> answer;  // nothing: no envelope at all
  };
  const Case cases[] = {
      {"no envelope", std::nullopt},
      {"refused", Value{{"success", false}, {"error", "x"}, {"errorCode", 1}, {"data", nullptr}}},
      {"data null", Value{{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", nullptr}}},
      {"data array", Value{{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", Value::array({1, 2})}}},
      {"data text", Value{{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", "list"}}},
      {"list text", Value{{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", {{"list", "g1"}, {"updateTime", "t"}}}}},
      {"list empty", Value{{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", {{"list", Value::array()}, {"updateTime", "t"}}}}},
      {"list of numbers", Value{{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", {{"list", Value::array({1, nullptr})}, {"updateTime", "t"}}}}},
      {"success text", Value{{"success", "true"}, {"error", ""}, {"errorCode", 0}, {"data", {{"list", Value::array()}}}}},
  };
  markDownloaded();
  show();
  ASSERT_TRUE(runUntil([&] { return !list->isGetGroupList(); }));
  JXSetting::sharedSetting()->updateTime = "before";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PUXConnectResult result;
    // An answer that fails the class check leaves the result without an envelope, so it is handled
    // like the case with no answer.
    if (c.answer && PUXResultDataModel::isPUXResultDataModelClass(*c.answer))
      result.envelope = PUXResultDataModel::initWithDictionary(*c.answer);
    auto groups = JXTimelineViewController::groupListOfResult(result);
    EXPECT_TRUE(!groups || groups->list().empty());
    // This raises the in-flight flag, and the result is then handed over directly. The handler
    // must lower the flag even for an unusable answer, or later triggers would be dropped.
    list->getGroupList();
    list->getGroupListDidReceivedResult(nullptr, result);
    list->getPageRequstGroupListDidReceivedResult(nullptr, result);
    EXPECT_FALSE(list->isGetGroupList());
    // Several answers carry the update time "t" but no usable conversation. Taking it over would
    // move the sync point past changes that were not stored.
    EXPECT_EQ(JXSetting::sharedSetting()->updateTime, "before");
    EXPECT_EQ(storedCount(), 0);
  }
}

TEST_F(TimelineTest, SignOutRemovesBothPagingKeysOfThatCompanyAndUser) {
  auto manager = QZTimelineManager::shareManager();
  EXPECT_EQ(QZTimelineManager::keySuffix(), "10109p01");
  manager->setNumberOfPages(120);
  manager->setFinishPageRequest();
  auto defaults = platform::UserDefaults::standardUserDefaults();
  EXPECT_EQ(defaults->integerForKey("kNumberOfPages10109p01"), 120);
  EXPECT_TRUE(defaults->boolForKey("kHasInitTimeLine10109p01"));
  manager->deleteCompanyInfoForPageRequest();
  // Looking for the object tells a removed key from one that holds 0 or false. With both gone the
  // manager reads as on a first use: paging is due, from offset 0.
  EXPECT_FALSE(defaults->objectForKey("kNumberOfPages10109p01"));
  EXPECT_FALSE(defaults->objectForKey("kHasInitTimeLine10109p01"));
  EXPECT_TRUE(manager->shouldStarPagingRequest());
  EXPECT_EQ(manager->numberOfPages(), 0);
}

}  // namespace
}  // namespace timeline
