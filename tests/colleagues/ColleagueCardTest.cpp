// The colleague card: its lines by kind, the action line under a mobile,
// calls from a phone line, the favourite with its store, the card by user
// id, and sending the card.
#include "ColleagueFixture.h"
#include "contacts/QZABPersonDetailsViewController.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "dazarur_common/Classes/Views/QZNotificationView.h"
#include "platform/core/Intents.h"
#include "platform/device/MessageComposeViewController.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::runFor;
using platform::testing::runUntil;
using platform::ui::IndexPath;
using ColleagueCardTestCard = QZABPersonDetailsViewController;

class ColleagueCardTest : public ColleagueTest {
 protected:
  std::shared_ptr<ColleagueCardTestCard> showCard(const std::shared_ptr<QZABPerson>& person) {
    return show(ColleagueCardTestCard::initWithABPerson(person));
  }
  // Puts a line into one string: subject, value, then "+" when it is enabled or "-" when not. The
  // subject brings its own colon, so an empty mobile line reads "手机:-".
  static std::vector<std::string> lines(const ColleagueCardTestCard& card) {
    std::vector<std::string> out;
    for (const auto& item : card.recordItems()) out.push_back(item.subject + item.value + (item.enabled ? "+" : "-"));
    return out;
  }
  // Asks the card directly for the cell at row 0 of a section, as each record line has a section
  // of its own. The result is null if that cell is of another kind.
  static std::shared_ptr<QZABPersonRecordCell> recordCell(ColleagueCardTestCard& card, int section) {
    return std::dynamic_pointer_cast<QZABPersonRecordCell>(
        card.tableViewCellForRowAtIndexPath(*card.tableView(), IndexPath::indexPathForRowInSection(0, section)));
  }
  // Calls the table delegate's method directly, without a touch, so a row can be selected whether
  // or not it is on screen.
  static void select(ColleagueCardTestCard& card, int section, int row = 0) {
    card.tableViewDidSelectRowAtIndexPath(*card.tableView(), IndexPath::indexPathForRowInSection(row, section));
  }
  static size_t intentsOf(const std::string& kind) {
    size_t n = 0;
    for (const auto& i : platform::testing::intents()) n += i.kind == kind;
    return n;
  }
  // Looks only at the window's direct subviews and also requires that a box is showing, so a box
  // that is being put away no longer counts.
  std::shared_ptr<QZErrorDisplayView> errorBoxInWindow() {
    for (const auto& v : window_->subviews())
      if (auto box = std::dynamic_pointer_cast<QZErrorDisplayView>(v); box && QZErrorDisplayView::isShowing()) return box;
    return nullptr;
  }
  // 张伟 as the server has him: the demo card.
  std::shared_ptr<QZABPerson> zhangWei() {
    auto p = colleague("p06", "张伟", {"13800000006", "13900000066"}, {"010-88880006"}, {"zhangwei@lanhe.example"});
    p->favorited = false;
    return p;
  }
};

TEST_F(ColleagueCardTest, LinesByKindAndOneActionLineAtATime) {
  auto card = showCard(zhangWei());
  EXPECT_EQ(card->title(), "查看名片");
  // Order and sections go together: 0 and 1 are the mobiles, 2 the phone line, 3 the e-mail. The
  // e-mail has a value but is still not enabled.
  EXPECT_EQ(lines(*card), (std::vector<std::string>{"手机:13800000006+", "手机:13900000066+", "电话:010-88880006+",
                                                    "邮箱:zhangwei@lanhe.example-"}));
  EXPECT_FALSE(recordCell(*card, 0)->indicatorButton()->isHidden());
  EXPECT_TRUE(recordCell(*card, 2)->indicatorButton()->isHidden());
  // A mobile line's value lets the tap through to the row.
  EXPECT_FALSE(recordCell(*card, 0)->recordButton()->isUserInteractionEnabled());
  EXPECT_FALSE(recordCell(*card, 3)->recordButton()->isEnabled());

  select(*card, 0);
  EXPECT_EQ(card->selectedSection(), 0);
  // The action line is a second row in the mobile's own section, so the sections below keep their
  // numbers when it opens.
  EXPECT_EQ(card->tableView()->numberOfRowsInSection(0), 2);
  EXPECT_TRUE(recordCell(*card, 0)->showDashed());
  auto action = std::dynamic_pointer_cast<QZABPersonActionCell>(
      card->tableViewCellForRowAtIndexPath(*card->tableView(), IndexPath::indexPathForRowInSection(1, 0)));
  ASSERT_TRUE(action);
  EXPECT_EQ(action->titles(), (std::vector<std::string>{"发送短信", "打电话"}));
  platform::ui::View::runLayoutPass();
  runFor(0.4);
  platform::testing::saveSnapshot(window_, "colleague-card-action-row");
  // The second mobile opens its own line and closes the first, in one update.
  select(*card, 1);
  EXPECT_EQ(card->selectedSection(), 1);
  EXPECT_EQ(card->tableView()->numberOfRowsInSection(0), 1);
  EXPECT_EQ(card->tableView()->numberOfRowsInSection(1), 2);
  // Selecting the open line again closes it, which takes its section back from two rows to one.
  select(*card, 1);
  EXPECT_EQ(card->selectedSection(), ColleagueCardTestCard::kNoSection);
  EXPECT_EQ(card->tableView()->numberOfRowsInSection(1), 1);
  // Phone, e-mail and empty lines open nothing.
  for (int section : {2, 3}) {
    select(*card, section);
    EXPECT_EQ(card->selectedSection(), ColleagueCardTestCard::kNoSection) << section;
  }

  // The action line calls and texts its mobile.
  platform::testing::clearIntents();
  select(*card, 1);
  // This cell was fetched while the first mobile was open, yet it dials the second: the number
  // comes from the section selected now, not from the cell. The buttons stand in the order of the
  // titles, 0 for the text and 1 for the call.
  action->buttonClicked(*action->views()[1]);
  ASSERT_TRUE(runUntil([&] { return intentsOf("openURL") == 1; }));
  EXPECT_EQ(platform::testing::intents().back().url, "tel:13900000066");
  action->buttonClicked(*action->views()[0]);
  auto composer = std::dynamic_pointer_cast<platform::device::MessageComposeViewController>(card->presentedViewController());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->recipients(), (std::vector<std::string>{"13900000066"}));
  EXPECT_EQ(composer->body(), "");
  ASSERT_TRUE(runUntil([&] { return !card->isTransitioning(); }));
  composer->simulateCancel();
  ASSERT_TRUE(runUntil([&] { return !card->presentedViewController(); }));

  // A phone line's value calls at once.
  auto phone = recordCell(*card, 2);
  phone->recordButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  // The intents were not cleared after the first call, so the phone line's call is the second.
  ASSERT_TRUE(runUntil([&] { return intentsOf("openURL") == 2; }));
  EXPECT_EQ(platform::testing::intents().back().url, "tel:01088880006");
}

TEST_F(ColleagueCardTest, AColleagueWithoutValuesHasThreeEmptyLinesThatNeverReact) {
  auto card = showCard(colleague("x1", "新同事"));
  // Each kind keeps one line even without a value, so the card has three sections to show and not
  // an empty table.
  EXPECT_EQ(lines(*card), (std::vector<std::string>{"手机:-", "电话:-", "邮箱:-"}));
  for (int s = 0; s < 3; ++s) {
    EXPECT_FALSE(recordCell(*card, s)->recordButton()->isEnabled()) << s;
    EXPECT_TRUE(recordCell(*card, s)->indicatorButton()->isHidden()) << s;
    select(*card, s);
    EXPECT_EQ(card->selectedSection(), ColleagueCardTestCard::kNoSection);
  }
}

TEST_F(ColleagueCardTest, OneFavouriteRequestAtOnceStoredUnderFavouritesOnACopy) {
  auto person = colleague("p10", "吴强", {"13800000010"});
  auto card = showCard(person);
  auto button = card->actionBar()->actionBarButtonAtIndex(0);
  EXPECT_EQ(button->titleForState(platform::ui::kControlStateNormal), "收藏");
  button->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  // The second tap comes while the first request is still open and must be ignored. If it went
  // through, the count of requests below would be 2, or the favourite would be undone again.
  button->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  EXPECT_TRUE(card->hasFavoritedRequests());
  ASSERT_TRUE(runUntil([&] { return !card->hasFavoritedRequests(); }));
  EXPECT_EQ(requests("addressbook/favorite.json"), 1u);
  EXPECT_TRUE(person->favorited);
  EXPECT_EQ(button->titleForState(platform::ui::kControlStateNormal), "取消收藏");
  // The store holds it among the favourites; the shown colleague keeps its own list type.
  ASSERT_TRUE(runUntil([&] {
    auto stored = cachedPersons(QZABPerson::kTypeFavorites);
    return stored.size() == 1 && stored.front()->pId == "ab-p10";
  }));
  EXPECT_EQ(person->type, QZABPerson::kTypeColleagues);

  // Unfavourite: out of the favourites.
  button->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  // Both conditions are needed: the end of the request alone would not show that the answer was
  // applied to the person.
  ASSERT_TRUE(runUntil([&] { return !card->hasFavoritedRequests() && !person->favorited; }));
  ASSERT_TRUE(runUntil([&] { return cachedPersons(QZABPerson::kTypeFavorites).empty(); }));
  EXPECT_EQ(button->titleForState(platform::ui::kControlStateNormal), "收藏");
}

TEST_F(ColleagueCardTest, RefusedOrBrokenFavouriteAnswersLeaveThePersonAsItWas) {
  // Each answer lacks a usable true "result", by its value, its shape or its status, and all must
  // end the same way: not a favourite, the failure banner, the button unchanged.
  const struct {
    const char* name;
    FakeServer::Response response;
    bool banner;
  } cases[] = {
      {"refused", FakeServer::json({{"result", false}}), true},
      {"result text saying no", FakeServer::json({{"result", "no"}}), true},
      {"result missing", FakeServer::json(Value::object()), true},
      {"cut body", FakeServer::text("{\"result\":tr", 200), true},
      {"an array", FakeServer::json(Value::array({true})), true},
      {"server error", FakeServer::text("oops", 500), true},
  };
  for (const auto& c : cases) {
    answerWith("POST", "addressbook/favorite.json", c.response);
    auto person = colleague("p11", "郑欣");
    auto card = showCard(person);
    // Blanks the shared banner first, otherwise the failure text of the previous case would
    // satisfy the check.
    QZNotificationView::defaultMessageNotificationView()->showInViewMessageType(card->view(), "", 0);
    card->actionTabBarDidSelectAtIndex(*card->actionBar(), 0);
    ASSERT_TRUE(runUntil([&] { return !card->hasFavoritedRequests(); })) << c.name;
    EXPECT_FALSE(person->favorited) << c.name;
    if (c.banner) EXPECT_EQ(QZNotificationView::defaultMessageNotificationView()->message(), "收藏同事失败") << c.name;
    EXPECT_EQ(card->actionBar()->actionBarButtonAtIndex(0)->titleForState(platform::ui::kControlStateNormal), "收藏");
  }
  // A wrong write to the store could come late, so it gets time to appear before the store is
  // checked.
  runFor(0.2);
  EXPECT_TRUE(cachedPersons(QZABPerson::kTypeFavorites).empty());
}

TEST_F(ColleagueCardTest, ACardByUserIdLoadsItsColleagueOrShowsThreeEmptyLines) {
  auto card = show(ColleagueCardTestCard::initWithUserId("p06"));
  // With only a user id there are no lines at all until the answer comes; that is how the cases
  // below tell waiting from a failed load.
  EXPECT_TRUE(card->recordItems().empty());
  ASSERT_TRUE(runUntil([&] { return card->person() != nullptr; }));
  EXPECT_EQ(card->person()->name, "张伟");
  EXPECT_EQ(lines(*card).front(), "手机:13800000006+");
  EXPECT_EQ(queriesAt("addressbook/p06.json").size(), 1u);
  // With its colleague, a later appearance asks nothing.
  card->loadPersonAddressBookInfo();
  runFor(0.2);
  EXPECT_EQ(queriesAt("addressbook/p06.json").size(), 1u);

  const struct {
    const char* name;
    FakeServer::Response response;
  } cases[] = {
      {"no card in the answer", FakeServer::json({{"result", "p07"}})},
      {"card not an object", FakeServer::json({{"addressbook", "p07"}})},
      {"an array", FakeServer::json(Value::array({Value::object()}))},
      {"cut body", FakeServer::text("{\"addressbook\":{\"id\":", 200)},
      {"server error", FakeServer::text("nobody", 404)},
  };
  for (const auto& c : cases) {
    answerWith("GET", "addressbook/p07.json", c.response);
    // All cases ask the same path, so the count grows through the loop. Comparing with the count
    // before proves that this card asked, and its lines appearing prove that the answer was
    // handled.
    const size_t before = queriesAt("addressbook/p07.json").size();
    auto other = show(ColleagueCardTestCard::initWithUserId("p07"));
    ASSERT_TRUE(runUntil([&] { return queriesAt("addressbook/p07.json").size() > before && !other->recordItems().empty(); })) << c.name;
    EXPECT_EQ(lines(*other), (std::vector<std::string>{"手机:-", "电话:-", "邮箱:-"})) << c.name;
    EXPECT_FALSE(other->person()) << c.name;
    // Every missing card puts up the error box in the window; it is put away for the next case.
    auto box = errorBoxInWindow();
    ASSERT_TRUE(box) << c.name;
    box->dismiss();
    // Wait until the box is gone, or the next case could find this one and pass without a box of
    // its own.
    ASSERT_TRUE(runUntil([&] { return !errorBoxInWindow(); })) << c.name;
  }
}

TEST_F(ColleagueCardTest, SendingTheCardHandsItsTextToTheComposer) {
  auto card = showCard(zhangWei());
  card->actionTabBarDidSelectAtIndex(*card->actionBar(), 2);
  auto composer = std::dynamic_pointer_cast<platform::device::MessageComposeViewController>(card->presentedViewController());
  ASSERT_TRUE(composer);
  EXPECT_TRUE(composer->recipients().empty());
  // The name comes first, then one line for each record with a space after the colon, including
  // the e-mail that cannot be tapped on the card. The text ends with a line break.
  EXPECT_EQ(composer->body(),
            "张伟\n手机: 13800000006\n手机: 13900000066\n电话: 010-88880006\n邮箱: zhangwei@lanhe.example\n");
  platform::testing::clearIntents();
  ASSERT_TRUE(runUntil([&] { return !card->isTransitioning(); }));
  composer->simulateSend();
  // Checked without waiting, so the send must be recorded before simulateSend returns; only
  // closing the composer takes time.
  ASSERT_EQ(intentsOf("sms"), 1u);
  EXPECT_EQ(platform::testing::intents().back().payload["body"], composer->body());
  ASSERT_TRUE(runUntil([&] { return !card->presentedViewController(); }));
}

}  // namespace
