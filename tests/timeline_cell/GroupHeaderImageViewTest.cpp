/*
 * Exercises the avatar of a conversation through the views it makes and the requests that reach a
 * fake picture server. The group tests hand records to an avatar view, collect its tagged subviews
 * and compare their number, class, frame and picture. Pictures arrive asynchronously, so a test
 * drives the run loop until none is placeholder-sized where it expects one, and counts requests
 * after that. The last test leaves groups aside and checks the picture address and the account
 * marks of a single person's avatar.
 */
#include "TimelineCellTest.h"

#include "contacts/JXPersonHeaderImageView.h"
#include "module/JXGroupHeaderImageView.h"

#include <algorithm>

using namespace platform::ui;

namespace {

class GroupHeaderImageViewTest : public TimelineCellTest {
 protected:
  void SetUp() override {
    // The base fixture comes first: it writes the picture files and starts the server that later
    // steps use.
    TimelineCellTest::SetUp();
    avatar = JXGroupHeaderImageView::initWithFrame({0, 0, 48, 48});
  }
  // The views the avatar made, front to back as drawn is not asked: by place.
  std::vector<std::shared_ptr<View>> made() const {
    std::vector<std::shared_ptr<View>> out;
    for (auto& v : avatar->subviews())
      if (v->tag() == JXGroupHeaderImageView::kAvatarTag) out.push_back(v);
    // Sorts by row, then left to right: {25, 2} comes before {2, 25} because y is compared first.
    // The tests index the result, so it must not depend on the order in which the views were
    // added.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
      return std::pair(a->frame().y(), a->frame().x()) < std::pair(b->frame().y(), b->frame().x());
    });
    return out;
  }
  // Drops tagged views of another class, so an empty result beside a non-empty made() means a
  // plain picture instead of persons.
  std::vector<std::shared_ptr<JXPersonHeaderImageView>> tiles() const {
    std::vector<std::shared_ptr<JXPersonHeaderImageView>> out;
    for (auto& v : made())
      if (auto p = std::dynamic_pointer_cast<JXPersonHeaderImageView>(v)) out.push_back(p);
    return out;
  }
  // Goes by size alone: a picture counts as loaded when its width differs from the placeholder's 8
  // pixels, so served pictures need another side. The cast is unchecked and v must be an
  // ImageView.
  static bool loaded(const std::shared_ptr<View>& v) {
    auto image = std::static_pointer_cast<ImageView>(v)->image();
    return image && image->pixelWidth() != kPlaceholderPixels;
  }
  bool allLoaded() const {
    auto views = made();
    // all_of is true for an empty range; the first condition keeps a wait from ending before there
    // is a view.
    return !views.empty() && std::all_of(views.begin(), views.end(), loaded);
  }
  // New for each test, but reused for several records within one, which the replacement checks
  // depend on.
  std::shared_ptr<JXGroupHeaderImageView> avatar;
};

TEST_F(GroupHeaderImageViewTest, FivePersonsMakeAMosaicOfThoseWithPhotosFirst) {
  std::vector<std::shared_ptr<PersonSimpleDataModel>> five = {
      person("p0", "甲"), person("p1", "乙"), person("p2", "丙", photo("bing")), person("p3", "丁"),
      person("p4", "戊", photo("wu"))};
  auto g = group("g1", "五人组", 2, five);
  avatar->setGroup(g);
  auto shown = tiles();
  ASSERT_EQ(shown.size(), 4u);
  ASSERT_EQ(made().size(), 4u);
  // Persons with photos move to the front and both halves keep their order: p2 and p4, then p0 and
  // p1. p3 would be fifth and gets no tile.
  const std::string order[] = {"p2", "p4", "p0", "p1"};
  // Three 2-point strips leave 42 of the 48 points, so a tile is 21 wide and the second column
  // starts at 2 + 21 + 2 = 25.
  const Rect places[] = {{2, 2, 21, 21}, {25, 2, 21, 21}, {2, 25, 21, 21}, {25, 25, 21, 21}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(shown[i]->person()->personId(), order[i]);
    EXPECT_EQ(shown[i]->frame(), places[i]);
    EXPECT_FALSE(shown[i]->checkStatus());  // no account marks on tiles
    EXPECT_FALSE(shown[i]->jxAvailableImageView());
    EXPECT_TRUE(shown[i]->bSouldCompress());
  }
  // The record's own order is left alone.
  EXPECT_EQ(g->participant()[0]->personId(), "p0");
  // The two photos come from the picture server through the loader.
  ASSERT_TRUE(platform::testing::runUntil([&] { return loaded(shown[0]) && loaded(shown[1]); }));
  // p0 has no photo, so its tile keeps the placeholder even after the others have loaded.
  EXPECT_FALSE(loaded(shown[2]));
  // Requests are counted by path without the query, while target keeps it and so shows the size
  // the avatar appended.
  EXPECT_EQ(pictures.requestCount("/pictures/120x120/bing.jpg"), 1u);
  EXPECT_EQ(pictures.server().requestsTo("/pictures/120x120/bing.jpg")[0].target,
            "/pictures/120x120/bing.jpg?spec=180");
}

TEST_F(GroupHeaderImageViewTest, TwoAndThreePersonsLeaveTheirTilesEmpty) {
  // Places fill from the top left, and unused ones get no view: three persons take the top row and
  // the lower left.
  struct Case {
    size_t persons;
    std::vector<Rect> places;
  } cases[] = {{2, {{2, 2, 21, 21}, {25, 2, 21, 21}}}, {3, {{2, 2, 21, 21}, {25, 2, 21, 21}, {2, 25, 21, 21}}}};
  for (const auto& c : cases) {
    std::vector<std::shared_ptr<PersonSimpleDataModel>> members;
    for (size_t i = 0; i < c.persons; ++i) members.push_back(person("p" + std::to_string(i), "人"));
    avatar->setGroup(group("g" + std::to_string(c.persons), "组", 2, members));
    auto shown = made();
    // Fatal on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(shown.size(), c.places.size());
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i]->frame(), c.places[i]);
  }
  // A 100-point avatar keeps 2-point margins and gaps.
  auto big = JXGroupHeaderImageView::initWithFrame({0, 0, 100, 100});
  big->setGroup(group("g9", "组", 2, {person("a", "a"), person("b", "b")}));
  for (auto& v : big->subviews()) {
    if (v->tag() == JXGroupHeaderImageView::kAvatarTag) {
      // 100 less three 2-point strips is 94, and half of that is 47.
      EXPECT_EQ(v->frame().width(), 47);
    }
  }
}

TEST_F(GroupHeaderImageViewTest, OnePersonNoneOrAServerPicture) {
  // One person: one avatar with the account marks over the whole view.
  auto one = person("p1", "张三", photo("zhang"), 1);  // available, not activated
  avatar->setGroup(group("g1", "张三", 1, {one}));
  auto shown = tiles();
  ASSERT_EQ(shown.size(), 1u);
  // A lone person fills all 48 points without a margin and, unlike a mosaic tile, has the marks
  // switched on.
  EXPECT_EQ(shown[0]->frame(), Rect(0, 0, 48, 48));
  EXPECT_TRUE(shown[0]->checkStatus());
  ASSERT_TRUE(shown[0]->jxAvailableImageView());
  EXPECT_FALSE(shown[0]->jxAvailableImageView()->isHidden());
  // Lets this person's request arrive before the baseline below is taken.
  ASSERT_TRUE(platform::testing::runUntil([&] { return allLoaded(); }));

  // Nobody: the default avatar, no request.
  size_t before = pictures.requestCount();
  avatar->setGroup(group("g2", "空", 2));
  ASSERT_EQ(made().size(), 1u);
  EXPECT_FALSE(std::dynamic_pointer_cast<JXPersonHeaderImageView>(made()[0]));
  EXPECT_EQ(std::static_pointer_cast<ImageView>(made()[0])->image()->pixelWidth(), kPlaceholderPixels);

  // Several persons and a picture of the group's own: that picture, not a mosaic.
  auto g = group("g3", "项目组", 2, {person("a", "a", photo("a")), person("b", "b", photo("b"))});
  g->setHeaderUrl(photo("team", 96));
  avatar->setGroup(g);
  ASSERT_EQ(made().size(), 1u);
  EXPECT_TRUE(tiles().empty());
  ASSERT_TRUE(platform::testing::runUntil([&] { return allLoaded(); }));
  EXPECT_EQ(pictures.requestCount("/pictures/96x96/team.jpg"), 1u);
  // The members have photos too, so a mosaic that was started and then dropped would show up as
  // further requests.
  EXPECT_EQ(pictures.requestCount("/pictures/120x120/a.jpg"), 0u);
  EXPECT_EQ(pictures.requestCount(), before + 1);
}

TEST_F(GroupHeaderImageViewTest, AServerAvatarReplacesTheOldOneAndTheSameRecordChangesNothing) {
  auto first = group("g10", "客服", JXGroupHeaderImageView::kServerAvatarGroupType, {person("a", "a", photo("a"))});
  first->setHeaderUrl(photo("first", 64));
  avatar->setGroup(first);
  ASSERT_TRUE(platform::testing::runUntil([&] { return allLoaded(); }));
  // Holding the old view keeps its address from being reused, so the pointer comparisons below can
  // tell a new view from it.
  auto view = made()[0];
  EXPECT_TRUE(view->clipsToBounds());
  EXPECT_EQ(view->layer()->cornerRadius(), 2);
  EXPECT_EQ(std::static_pointer_cast<ImageView>(view)->image()->pixelWidth(), 64);

  // The same record again neither rebuilds nor loads.
  avatar->setGroup(first);
  ASSERT_EQ(made().size(), 1u);
  EXPECT_EQ(made()[0], view);
  // A repeated load would reach the server only later, so the loop gets some time before the count
  // is read.
  platform::testing::runFor(0.1);
  EXPECT_EQ(pictures.requestCount("/pictures/64x64/first.jpg"), 1u);

  auto second = group("g11", "通知", JXGroupHeaderImageView::kServerAvatarGroupType);
  // 40 pixels after 64, so the width also tells the new picture from the old one.
  second->setHeaderUrl(photo("second", 40));
  avatar->setGroup(second);
  ASSERT_EQ(made().size(), 1u);
  EXPECT_NE(made()[0], view);
  ASSERT_TRUE(platform::testing::runUntil([&] { return allLoaded(); }));
  EXPECT_EQ(std::static_pointer_cast<ImageView>(made()[0])->image()->pixelWidth(), 40);

  // An address that answers nothing leaves the placeholder.
  auto broken = group("g12", "坏", JXGroupHeaderImageView::kServerAvatarGroupType);
  broken->setHeaderUrl(pictures.baseURL() + "/missing.png");
  avatar->setGroup(broken);
  // The order matters: without a request seen first, zero running operations could mean that the
  // load has not begun. Draining the main queue then lets pending completions run before the
  // picture is read.
  ASSERT_TRUE(platform::testing::runUntil([&] { return pictures.requestCount("/missing.png") >= 1; }));
  ASSERT_TRUE(platform::testing::runUntil([&] { return manager->runningOperationsCount() == 0; }));
  platform::testing::drainMainQueue();
  EXPECT_EQ(std::static_pointer_cast<ImageView>(made()[0])->image()->pixelWidth(), kPlaceholderPixels);
}

TEST_F(GroupHeaderImageViewTest, ARecordOfTheSameAvatarKeepsTheViewsUnlessAPictureIsNotShown) {
  // A reloaded list brings new records of the same conversations.
  auto record = [&](const std::string& secondPhoto) {
    return group("g1", "两人", 2, {person("a", "甲", photo("a")), person("b", "乙", photo(secondPhoto))});
  };
  avatar->setGroup(record("b"));
  ASSERT_TRUE(platform::testing::runUntil([&] { return allLoaded(); }));
  auto views = made();
  size_t requests = pictures.requestCount();
  auto again = record("b");
  avatar->setGroup(again);
  // The views stay, yet the avatar has to hold the new record and not the equal older one.
  EXPECT_EQ(avatar->group(), again);
  // Compares pointers: the same view objects in the same order, not merely views that look alike.
  EXPECT_EQ(made(), views);
  platform::testing::runFor(0.1);
  EXPECT_EQ(pictures.requestCount(), requests);

  // Another photo: made again.
  avatar->setGroup(record("c"));
  ASSERT_EQ(made().size(), 2u);
  EXPECT_NE(made(), views);
  ASSERT_TRUE(platform::testing::runUntil([&] { return allLoaded(); }));
  EXPECT_EQ(tiles()[1]->person()->photoUrl(), photo("c"));

  // A picture that never came: the next record makes the views again, as a
  // new conversation would (the loader decides whether to ask once more).
  auto broken = [&] {
    auto g = group("g2", "坏", JXGroupHeaderImageView::kServerAvatarGroupType);
    g->setHeaderUrl(pictures.baseURL() + "/missing.png");
    return g;
  };
  avatar->setGroup(broken());
  ASSERT_TRUE(platform::testing::runUntil([&] { return pictures.requestCount("/missing.png") == 1; }));
  ASSERT_TRUE(platform::testing::runUntil([&] { return manager->runningOperationsCount() == 0; }));
  platform::testing::drainMainQueue();
  auto failed = made();
  // Equal in content to the record before it, as in the kept case above; what differs is that the
  // view still shows the placeholder.
  avatar->setGroup(broken());
  ASSERT_EQ(made().size(), 1u);
  EXPECT_NE(made(), failed);
}

TEST_F(GroupHeaderImageViewTest, PersonAvatarAddressAndMarks) {
  // The size is joined with ? or, if the address already has a query, with &. A public account
  // (0x08 | 3) keeps its address unchanged, and an empty photo gives no address at all.
  struct UrlCase {
    std::string photo;
    int status;
    std::optional<std::string> url;
  } urls[] = {{"http://h/a.jpg", 3, std::string("http://h/a.jpg?spec=180")},
              {"http://h/a.jpg?v=2", 3, std::string("http://h/a.jpg?v=2&spec=180")},
              {"http://h/pub.png", 0x08 | 3, std::string("http://h/pub.png")},
              {"", 3, std::nullopt}};
  for (const auto& c : urls)
    EXPECT_EQ(JXPersonHeaderImageView::avatarURLForPerson(*person("x", "x", c.photo, c.status)), c.url) << c.photo;

  // status bits: 1 account available, 2 messaging activated, 8 public account
  struct MarkCase {
    int status;
    bool overlay, corner;
  } marks[] = {{3, false, false}, {1, false, true}, {0, true, true}, {2, true, true}, {0x08, false, false}};
  for (const auto& c : marks) {
    auto v = JXPersonHeaderImageView::initWithFrame({0, 0, 48, 48});
    v->setPerson(person("x", "x", {}, c.status));
    EXPECT_EQ(!v->accountAvailableImageView()->isHidden(), c.overlay) << c.status;
    EXPECT_EQ(!v->jxAvailableImageView()->isHidden(), c.corner) << c.status;
    // With the check off the overlay stays hidden even for 0 and 2, where the first view shows it.
    auto plain = JXPersonHeaderImageView::initWithFrameCheckStatus({0, 0, 48, 48}, false);
    plain->setPerson(person("x", "x", {}, c.status));
    EXPECT_TRUE(plain->accountAvailableImageView()->isHidden());
  }
  // A small avatar shrinks the corner badge with it, in its corner.
  auto small = JXPersonHeaderImageView::initWithFrame({0, 0, 30, 30});
  small->setPerson(person("x", "x", {}, 1));
  small->layoutIfNeeded();
  // 18 + 12 = 30 both ways, so the badge ends flush with the bottom right corner.
  EXPECT_EQ(small->jxAvailableImageView()->frame(), Rect(18, 18, 12, 12));
}

}  // namespace
