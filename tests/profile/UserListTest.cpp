// The friends and followers list: pages by cursor, only new users added,
// the pull-up and the no-data footer, the shared refresh date, and answers
// that are not pages.
#include "ProfileFixture.h"

#include "auth/NetworkUserController.h"
#include "auth/QZNetworkUserCell.h"
#include "auth/QZProfileTabItem.h"
#include "auth/QZUserBasicProfileView.h"
#include "auth/ProfileViewCell.h"
#include "dazarur_common/Classes/Views/QZRefreshTableViewSideView.h"
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "support/Snapshot.h"

namespace {

using platform::testing::runUntil;

class UserListTest : public ProfileTest {
 protected:
  // The owner and the direction are set before the view is shown, so the screen never appears
  // without knowing whose list it is. With followee true the list is read from
  // statuses/friends.json.
  std::shared_ptr<NetworkUserController> list(const std::string& owner, bool followee) {
    auto user = QZUser::init();
    user->userId = owner;
    auto c = NetworkUserController::initWithNibNameBundle();
    c->setOwerUser(user);
    c->setIsFollowee(followee);
    show(c);
    return c;
  }
  // Waits for the request and the table's loading state together, since one can end before the
  // other. The result is false if they have not ended within the limit, so callers assert it.
  static bool settle(const std::shared_ptr<NetworkUserController>& c) {
    return runUntil([&] { return !c->isRequesting() && !c->tableView()->isLoading(); }, 5);
  }
  static std::vector<std::string> ids(const std::shared_ptr<NetworkUserController>& c) {
    std::vector<std::string> out;
    // The id is dereferenced without a check, so this counts on the controller keeping only users
    // that have one.
    for (const auto& u : c->contacts()) out.push_back(*u->userId);
    return out;
  }
};

TEST_F(UserListTest, PagesOfTenByCursorUntilTheCursorIsZero) {
  // Twelve users make one page of ten and a last page of two, which is enough to see both a cursor
  // that goes on and one that ends.
  setFollows(kMe, persons(2, 12));
  auto c = list(kMe, true);
  // The cursor is -1 until an answer has been read. That differs from 0, which means there are no
  // more pages.
  EXPECT_EQ(c->currentPage(), -1);
  c->loadUserData();
  c->loadUserData();  // already loading: nothing more
  ASSERT_TRUE(settle(c));
  EXPECT_EQ(requests("statuses/friends.json"), 1u);
  EXPECT_EQ(ids(c), persons(2, 10));
  // The next page starts after the ten rows already read. A cursor other than 0 keeps the pull-up
  // view available.
  EXPECT_EQ(c->currentPage(), 10);
  EXPECT_TRUE(c->haveFootView());
  EXPECT_FALSE(c->tableView()->bottomView()->isHidden());
  // Rows show the user name.
  auto cell = std::dynamic_pointer_cast<QZNetworkUserCell>(
      c->tableView()->cellForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(0, 0)));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->nameLabel()->text(), "陈建国");
  EXPECT_FALSE(cell->avatarView()->isEnabled());
  platform::testing::runFor(0.5);  // the refresh view closes
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window_, "friends_list");

  // Continues from cursor 10 and appends the last two users. The answer's cursor is 0, which takes
  // the pull-up view away.
  c->getUserTimeline_next();
  ASSERT_TRUE(settle(c));
  EXPECT_EQ(ids(c), persons(2, 12));
  EXPECT_EQ(c->currentPage(), 0);
  EXPECT_FALSE(c->haveFootView());
  EXPECT_TRUE(c->tableView()->bottomView()->isHidden());
  EXPECT_EQ(c->tableView()->tableFooterView(), nullptr);
  c->loadUserData();  // loaded once already
  // The condition never holds, so this waits the full time and gives an unwanted third request a
  // chance to arrive before the count is taken.
  runUntil([] { return false; }, 0.1);
  EXPECT_EQ(requests("statuses/friends.json"), 2u);
}

TEST_F(UserListTest, ARefreshPutsOnlyNewUsersAtTheHeadAndTheListNeverShrinks) {
  microblog_->changeDataSet([](Value& data) {  // followers of p05: p01 only
    // The data maps each user to those he follows. Clearing every entry first leaves p01 as the
    // only follower of p05.
    for (auto& [id, list] : data["follows"].items()) list = Value::array();
    data["follows"]["p01"] = Value::array({"p05"});
  });
  auto c = list("p05", false);
  c->loadUserData();
  ASSERT_TRUE(settle(c));
  EXPECT_EQ(ids(c), (std::vector<std::string>{"p01"}));
  // p03 and p04 start following p05; p01 stops: a refresh adds the new
  // ones at the head, in the answer's order, and keeps p01.
  microblog_->changeDataSet([](Value& data) {
    data["follows"]["p01"] = Value::array();
    data["follows"]["p03"] = Value::array({"p05"});
    data["follows"]["p04"] = Value::array({"p05"});
  });
  // This is the refresh from the top, not the next page. Users are matched against the rows
  // already there, so p03 and p04 go in front while p01 stays although the answer no longer has
  // it.
  c->getUserTimeline();
  ASSERT_TRUE(settle(c));
  EXPECT_EQ(ids(c), (std::vector<std::string>{"p03", "p04", "p01"}));
  // The same answer again changes nothing.
  c->getUserTimeline();
  ASSERT_TRUE(settle(c));
  EXPECT_EQ(ids(c), (std::vector<std::string>{"p03", "p04", "p01"}));
  EXPECT_EQ(c->currentPage(), 0);
}

TEST_F(UserListTest, AnEmptyFirstPageShowsTheNoDataFooterAndUsersRemoveIt) {
  setFollows("p07", {});
  auto c = list("p07", true);

  c->loadUserData();
  ASSERT_TRUE(settle(c));
  EXPECT_TRUE(c->contacts().empty());
  ASSERT_TRUE(c->tableView()->tableFooterView());
  // The footer is as large as the table, so it fills the whole empty list.
  EXPECT_EQ(c->tableView()->tableFooterView()->frame().size, c->tableView()->bounds().size);
  setFollows("p07", {"p08"});
  c->getUserTimeline();
  ASSERT_TRUE(settle(c));
  EXPECT_EQ(ids(c), (std::vector<std::string>{"p08"}));
  EXPECT_EQ(c->tableView()->tableFooterView(), nullptr);
}

TEST_F(UserListTest, AnswersThatAreNotPagesChangeNothingAndEndTheLoading) {
  setFollows(kMe, persons(2, 12));
  auto c = list(kMe, true);
  c->loadUserData();
  ASSERT_TRUE(settle(c));
  ASSERT_EQ(c->contacts().size(), 10u);
  struct Case {
    const char* body;
    int status;
    size_t rows;
    // A cursor of -1 in a row means that the cursor is not checked for that case.
    int cursor;
  } cases[] = {
      {"{\"users\":[{\"id\":", 200, 10, 10},                         // cut
      {"<html>busy</html>", 200, 10, 10},                            // not JSON
      {"{\"message\":\"busy\"}", 500, 10, 10},                       // refused
      {"{\"users\":\"p02\",\"next_cursor\":\"x\"}", 200, 10, -1},    // wrong types: no user
      {"{\"users\":[{\"id\":[]},{\"name\":\"无名\"},7,null],\"next_cursor\":3}", 200, 10, 3},  // no usable user
      {"[{\"id\":\"p20\",\"name\":\"曹琳\"}]", 200, 11, 0},          // a bare list: the last page
  };
  // The cases share one controller and build on each other. The list starts with ten rows and
  // cursor 10, and the bare list at the end adds the eleventh row and sets the cursor to 0.
  for (const auto& k : cases) {
    profileRoutes_->overrideAnswer("statuses/friends.json", k.body, k.status);
    c->getUserTimeline_next();
    ASSERT_TRUE(settle(c)) << k.body;
    EXPECT_EQ(c->contacts().size(), k.rows) << k.body;
    if (k.status == 200 && k.cursor >= 0) EXPECT_EQ(c->currentPage(), k.cursor) << k.body;
    // The pull-up view has to agree with the cursor after each answer, including those that were
    // refused.
    EXPECT_EQ(c->haveFootView(), c->currentPage() != 0) << k.body;
  }
  // After a refused answer the cursor stays as it was.
  profileRoutes_->overrideAnswer("statuses/friends.json", "{}", 502);
  const int before = c->currentPage();
  c->getUserTimeline_next();
  ASSERT_TRUE(settle(c));
  EXPECT_EQ(c->currentPage(), before);
}

TEST_F(UserListTest, TheRefreshDateIsSharedByBothListsUnderOneName) {
  auto a = list(kMe, true);
  auto b = NetworkUserController::initWithNibNameBundle();
  auto first = a->qzRefresheTableViewLastUpdatedDate(*a->tableView());
  ASSERT_TRUE(first);
  EXPECT_FALSE(*first);  // never refreshed
  // The view is loaded without being shown, so that the second list has a table to pass in.
  b->view();
  auto second = b->qzRefresheTableViewLastUpdatedDate(*b->tableView());
  // This test starts no refresh by hand, yet the second controller finds a time, because both look
  // under one entry.
  ASSERT_TRUE(second && *second);  // the other list's time
  auto stored = QZDudizServicesContext::defaultContext()->userDefaultsAdapter()->dictionaryForKey("dazarur_refresh_date");
  ASSERT_TRUE(stored);
  // The entry is named after the class, with nothing in it about the owner or the direction.
  // Friends and followers therefore show the same date.
  EXPECT_TRUE(stored->contains("NetworkUserController"));
}

TEST_F(UserListTest, TheSmallViewsLayOutAsTheirKindsSay) {
  // Tab item: no gap when the value is empty.
  auto item = QZProfileTabItem::initWithFrame({0, 0, 80, 50});
  item->setName("粉丝");
  item->setValue("");
  item->layoutSubviews();
  // With no value the name is centred alone, at half of the 50-point height. Once there is a value
  // the two are stacked with a gap of 2 points.
  EXPECT_DOUBLE_EQ(item->nameLabel()->frame().midY(), 25);
  item->setValue("12");
  item->layoutSubviews();
  EXPECT_LT(item->valueLabel()->frame().maxY(), item->nameLabel()->frame().minY());
  EXPECT_DOUBLE_EQ(item->nameLabel()->frame().minY() - item->valueLabel()->frame().maxY(), 2);
  // Header: the right share is clamped.
  auto header = QZUserBasicProfileView::initWithFrame({0, 0, 320, 60});
  // Shares outside 0 to 1 are pulled to the nearer end, so 1.5 becomes 1 and -0.2 becomes 0, while
  // 0.25 is kept as it is.
  for (auto [given, kept] : {std::pair{1.5, 1.0}, {-0.2, 0.0}, {0.25, 0.25}}) {
    header->setRightSideWidthInPercent(given);
    EXPECT_DOUBLE_EQ(header->rightSideWidthInPercent(), kept);
  }
  // Grouped rows: each border line drawn once.
  struct Case {
    unsigned place;
    size_t lines;
  } places[] = {{0, 4}, {1, 3}, {2, 3}, {3, 2}};
  for (const auto& p : places) {
    auto row = ProfileViewCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "r");
    row->setFrame({0, 0, 320, 50});
    // Place 0 draws all four border lines, places 1 and 2 leave one out, and place 3 leaves out
    // two.
    row->setCellPlace(p.place);
    EXPECT_EQ(row->pBackgroundView()->borderLines().size(), p.lines) << p.place;
  }
}

}  // namespace
