/*
 * Drives the avatar views against a local picture server and checks which picture they show and
 * which flags they set. A person record carries an optional picture address; handing it to a view
 * starts a load, and the main loop must turn before the answer reaches the view. Two flags are
 * kept apart throughout: hasAvatar tells that a real picture arrived, loadAvatar that one was
 * asked for. The last test puts such views into table rows and checks that the table's motion
 * decides whether rows may ask.
 */
#include "MediaTest.h"
#include "dazarur_common/Classes/Views/QZAvatarView.h"
#include "dazarur_common/Classes/Views/QZUserAvatarView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

using namespace platform::ui;

namespace {

class AvatarTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    // A picture found by name in an earlier test must not be served in place of the file written
    // next.
    Image::clearNamedCache();
    // Eight pixels wide on purpose: no server picture here has that width, so a width of 8
    // identifies the default portrait.
    writeResource("user_default_portrait.png", PNGRepresentation(picture(8, 8))->toString());
  }
  // Missing and empty addresses stay distinct here, so both can be tried.
  static std::shared_ptr<Person> person(std::optional<std::string> url) { return std::make_shared<Person>(std::move(url)); }
};

TEST_F(AvatarTest, ADataSourceLoadsItsPictureAtFullSizeRetryingFailedURLs) {
  // The URL failed before; the avatar still asks again.
  std::string url = pictures.baseURL() + "/avatars/zhang.jpg";
  // Nothing is registered at this path yet, so the load fails and the address is remembered as
  // failed. This has to come before addPicture.
  auto first = loadAndWait(url, 0);
  ASSERT_TRUE(first.error);
  pictures.addPicture("/avatars/zhang.jpg", *platform::testing::FakePictureServer::generatedPicture("/pictures/120x120/zhang.jpg"));

  auto avatar = QZUserAvatarView::avatarView();
  avatar->setFrame({0, 0, 50, 50});
  EXPECT_EQ(avatar->buttonType(), ButtonType::Custom);
  avatar->setAvatarDataSource(person(url));
  // The default picture stands in while loading.
  ASSERT_TRUE(avatar->avatarImageView()->image());
  EXPECT_EQ(avatar->avatarImageView()->image()->pixelWidth(), 8);
  // The default portrait does not count as an avatar; only the loaded picture sets the flag.
  EXPECT_FALSE(avatar->hasAvatar());
  ASSERT_TRUE(platform::testing::runUntil([&] { return avatar->hasAvatar(); }));
  EXPECT_EQ(avatar->avatarImageView()->image()->pixelWidth(), 120);  // full size, not scaled
  // One request came from the failed load at the top and one from the avatar.
  EXPECT_EQ(pictures.requestCount("/avatars/zhang.jpg"), 2u);
  // Views are laid out around the picture.
  avatar->layoutIfNeeded();
  EXPECT_EQ(avatar->maskView()->frame(), Rect(0, 0, 50, 50));
  EXPECT_EQ(avatar->avatarImageView()->frame(), Rect(0, 0, 50, 50));
}

TEST_F(AvatarTest, NoURLShowsTheDefaultWithoutARequest) {
  const std::optional<std::string> urls[] = {std::string(), std::nullopt};
  for (const auto& url : urls) {
    auto user = QZUserAvatarView::avatarView();
    user->setAvatarDataSource(person(url));
    ASSERT_TRUE(user->avatarImageView()->image());
    EXPECT_EQ(user->avatarImageView()->image()->pixelWidth(), 8);
    EXPECT_FALSE(user->hasAvatar());
    auto plain = QZAvatarView::avatarView();
    plain->setAvatarDataSource(person(url));
    // Unlike the user avatar, the plain view has no default portrait, so its picture stays null.
    EXPECT_FALSE(plain->avatarImageView()->image());
  }
  // No data source starts nothing and keeps the picture.
  auto plain = QZAvatarView::avatarView();
  plain->setAvatarDataSource(nullptr);
  // A load started by mistake needs time to reach the server; counts read at once would be zero
  // either way.
  platform::testing::runFor(0.1);
  EXPECT_EQ(pictures.requestCount(), 0u);
  EXPECT_EQ(manager->runningOperationsCount(), 0u);
}

TEST_F(AvatarTest, AnAnswerForAnEarlierDataSourceIsDropped) {
  auto slow = platform::testing::FakePictureServer::generatedPicture("/pictures/90x90/slow.jpg");
  // The delay of 0.4 makes this answer arrive after the one for the second person, which is the
  // order that could overwrite the right picture.
  pictures.addPicture("/slow.jpg", *slow, "image/jpeg", 200, 0.4);
  auto avatar = QZAvatarView::avatarView();
  avatar->setAvatarDataSource(person(pictures.baseURL() + "/slow.jpg"));
  avatar->setAvatarDataSource(person(pictures.pictureURL(40, 40, "fast")));
  ASSERT_TRUE(platform::testing::runUntil([&] { return avatar->hasAvatar(); }));
  // The slow request must really have reached the server, otherwise there would be no late answer
  // to drop.
  ASSERT_TRUE(platform::testing::runUntil([&] { return pictures.requestCount("/slow.jpg") == 1; }));
  // Finished operations may still have blocks waiting on main, so the queue is drained before the
  // width is read. 40 is the second person's picture; 90 would be the late one.
  ASSERT_TRUE(platform::testing::runUntil([&] { return manager->runningOperationsCount() == 0; }));
  platform::testing::drainMainQueue();
  EXPECT_EQ(avatar->avatarImageView()->image()->pixelWidth(), 40);
}

TEST_F(AvatarTest, FlagsPerDataSource) {
  auto avatar = QZAvatarView::avatarView();
  auto zhang = person(pictures.pictureURL(30, 30, "flags"));
  avatar->setAvatarDataSource(zhang);
  ASSERT_TRUE(platform::testing::runUntil([&] { return avatar->hasAvatar(); }));
  avatar->setLoadAvatar(true);
  EXPECT_TRUE(avatar->loadAvatar());
  // The same record again loads again (from memory) but keeps both flags.
  avatar->setAvatarDataSource(zhang);
  EXPECT_TRUE(avatar->hasAvatar());
  EXPECT_TRUE(avatar->loadAvatar());
  // A picture there: asking to load starts nothing new.
  avatar->setLoadAvatar(false);
  avatar->setLoadAvatar(true);
  // One request covers the whole test so far: the repeated record was answered from memory, and
  // switching the flag off and on asked for nothing.
  EXPECT_EQ(pictures.requestCount(), 1u);
  avatar->prepareReuse();
  EXPECT_FALSE(avatar->hasAvatar());
  EXPECT_FALSE(avatar->loadAvatar());
  avatar->setAvatarDataSource(person(pictures.pictureURL(30, 30, "other")));
  // Read before the main loop turns, so the new address cannot have been answered yet.
  EXPECT_FALSE(avatar->hasAvatar());
  // A nil picture never clears hasAvatar.
  avatar->updateAvatar(picture(3, 3));
  avatar->updateAvatar(nullptr);
  EXPECT_TRUE(avatar->hasAvatar());
  // The load of the 30 pixel picture is still open, but nothing here lets main run, so it cannot
  // replace the 3 pixel one.
  EXPECT_EQ(avatar->avatarImageView()->image()->pixelWidth(), 3);
}

TEST_F(AvatarTest, TheVipBadgeSticksOutAtTheLowerRight) {
  auto avatar = QZUserAvatarView::avatarView();
  avatar->setFrame({0, 0, 50, 50});
  avatar->updateVipBadgeWithImage(picture(20, 20));
  avatar->layoutIfNeeded();
  EXPECT_FALSE(avatar->vipBadgeView()->isHidden());
  // The badge overhangs the 50 point avatar by 2 on both axes: 50 + 2 - 20 = 32, and its far edge
  // lies at 52.
  EXPECT_EQ(avatar->vipBadgeView()->frame(), Rect(32, 32, 20, 20));
  // A new user clears it while the badge is allowed, not otherwise.
  avatar->setAvatarDataSource(person(std::string()));
  EXPECT_TRUE(avatar->vipBadgeView()->isHidden());
  EXPECT_EQ(avatar->vipBadgeView()->bounds().size, Size(0, 0));
  avatar->updateVipBadgeWithImage(picture(20, 20));
  // Switched off only after the badge is set, so the next data source meets a visible badge that
  // it must leave alone.
  avatar->setShowVipBadge(false);
  avatar->setAvatarDataSource(person(std::string("x")));
  EXPECT_FALSE(avatar->vipBadgeView()->isHidden());
  // A hidden badge is not laid out: it stays where it was.
  avatar->updateVipBadgeWithImage(nullptr);
  Point center = avatar->vipBadgeView()->center();
  // Growing from 50 to 80 moves the lower right corner, so a badge that took part in layout would
  // get a new center.
  avatar->setFrame({0, 0, 80, 80});
  avatar->layoutIfNeeded();
  EXPECT_EQ(avatar->vipBadgeView()->center(), center);
}

// A list of people, each row with an avatar.
struct AvatarCell : TableViewCell, QZAvatarViewCell {
  std::shared_ptr<QZAvatarView> avatar = QZAvatarView::avatarView();
  std::shared_ptr<QZAvatarView> avatarView() const override { return avatar; }
};

// Serves the rows and watches the scrolling. In the callbacks it hands fresh avatar views, the
// probes, to the loader as if they belonged to new cells. A new view has not been asked to load,
// so a flag found set later can only come from that call. The probes are kept and judged after the
// drag.
struct People : TableViewDataSource, TableViewDelegate {
  std::vector<std::shared_ptr<QZAvatarView>> probesWhileDragging, probesWhileDecelerating;
  bool requestedWhileDecelerating = false, requestedWhileDragging = false;
  int rows = 40;
  int tableViewNumberOfRowsInSection(TableView&, int) override { return rows; }
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
    // Rows 4, 9, 14 and so on have no avatar, which makes the loader meet cells it has to skip.
    if (p.row % 5 == 4) return TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "plain");
    auto cell = std::make_shared<AvatarCell>();
    // An empty address keeps the server out of it; the test reads only the loadAvatar flag.
    cell->avatar->setAvatarDataSource(std::make_shared<Person>(std::string()));
    QZAvatarView::loadImageSourceForTableViewWithAvatarView(t, cell->avatar);
    return cell;
  }
  void scrollViewWillBeginDragging(ScrollView& s) override {
    auto& t = static_cast<TableView&>(s);
    auto probe = QZAvatarView::avatarView();
    QZAvatarView::loadImageSourceForTableViewWithAvatarView(t, probe);
    probesWhileDragging.push_back(probe);
    // Only deceleration holds the visible rows back.
    QZAvatarView::loadImageSourceForTableView(t);
    requestedWhileDragging = true;
  }
  void scrollViewDidScroll(ScrollView& s) override {
    // This callback also runs while the finger drags, so other phases are left out here.
    if (!s.isDecelerating()) return;
    auto& t = static_cast<TableView&>(s);
    auto probe = QZAvatarView::avatarView();
    QZAvatarView::loadImageSourceForTableViewWithAvatarView(t, probe);
    probesWhileDecelerating.push_back(probe);
    // Flags left from the rest phase are cleared first. What is set after the loader call below
    // was set by that call.
    for (auto& cell : t.visibleCells())
      if (auto a = std::dynamic_pointer_cast<AvatarCell>(cell)) a->avatar->prepareReuse();
    QZAvatarView::loadImageSourceForTableView(t);
    for (auto& cell : t.visibleCells())
      if (auto a = std::dynamic_pointer_cast<AvatarCell>(cell); a && a->avatar->loadAvatar()) requestedWhileDecelerating = true;
  }
};

TEST_F(AvatarTest, ListsRequestAvatarsOnlyWhenTheTableRests) {
  auto table = TableView::initWithFrameStyle({0, 0, 320, 300}, TableViewStyle::Plain);
  auto people = std::make_shared<People>();
  table->setDataSource(people);
  table->setTableDelegate(people);
  table->reloadData();
  auto visible = table->visibleCells();
  ASSERT_FALSE(visible.empty());
  // At rest every visible avatar was requested from the cell callback.
  for (auto& cell : visible) {
    if (auto a = std::dynamic_pointer_cast<AvatarCell>(cell)) {
      EXPECT_TRUE(a->avatar->loadAvatar());
    }
  }

  platform::ui::testing::dragContent(*table, {0, 200}, {0, 800});
  // An empty list would let the loop below pass without checking anything, so each list is first
  // required to hold a probe.
  ASSERT_FALSE(people->probesWhileDragging.empty());
  for (auto& p : people->probesWhileDragging) EXPECT_FALSE(p->loadAvatar());
  ASSERT_FALSE(people->probesWhileDecelerating.empty());
  for (auto& p : people->probesWhileDecelerating) EXPECT_FALSE(p->loadAvatar());
  EXPECT_FALSE(people->requestedWhileDecelerating);

  // Stopped: the visible rows without a picture are requested; plain cells are skipped.
  for (auto& cell : table->visibleCells())
    if (auto a = std::dynamic_pointer_cast<AvatarCell>(cell)) a->avatar->prepareReuse();
  QZAvatarView::loadImageSourceForTableView(*table);
  int requested = 0;
  for (auto& cell : table->visibleCells())
    if (auto a = std::dynamic_pointer_cast<AvatarCell>(cell)) requested += a->avatar->loadAvatar();
  EXPECT_GT(requested, 0);
}

}  // namespace
