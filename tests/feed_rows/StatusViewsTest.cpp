// The views of a status row: the header's send states and sheet, the
// footer's counts, link opening, and the row's height, cache and overlay.
#include "FeedRowsFixture.h"

#include "feed/layout/QZLayouterFooterView.h"
#include "feed/layout/QZLayouterHeaderView.h"
#include "feed/layout/QZStatusCell.h"
#include "feed/layout/QZStatusLayouter.h"
#include "feed/layout/QZStatusView.h"
#include "platform/ui/Window.h"
#include "support/Snapshot.h"

namespace feed_rows {
namespace {

// A row is built through the cache, placed in a real window and laid out before a test looks into
// it, because the tests read frames and button states from the finished views. The cache belongs
// to the fixture object, so each test starts with an empty one.
class StatusViewsTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    window = platform::ui::Window::initWithFrame({0, 0, 320, 568});
    window->setBackgroundColor(platform::ui::Color(237 / 255.0, 237 / 255.0, 237 / 255.0, 1));
    window->makeKeyAndVisible();
  }
  // The row of a status, shown at the top of the window.
  std::shared_ptr<QZStatusCell> row(const std::shared_ptr<QZStatus>& s) {
    // The card is built 304 wide for a cell of 320, which leaves 8 points on either side. The
    // layout pass comes last, once the cell has its frame and its place in the window.
    auto cell = QZStatusCell::buildCellForStatusCache(s, *cache, 304);
    cell->setFrame({0, 0, 320, QZStatusCell::heightForStatusTableWidth(s, 320)});
    window->addSubview(cell);
    platform::ui::View::runLayoutPass();
    return cell;
  }
  template <class V>
  static std::shared_ptr<V> find(const std::shared_ptr<platform::ui::View>& root) {
    return firstSubviewOf<V>(root);
  }
  std::shared_ptr<platform::ui::Window> window;
  std::unique_ptr<QZStatusCell::RowCache> cache = QZStatusCell::makeRowCache();
};

TEST_F(StatusViewsTest, FooterCountsFollowTheStatus) {
  // The pairs sit on both sides of the cap: 9999 is still written out and 10000 becomes "9999+".
  // Zero and a negative count both show the word instead of a number.
  const std::vector<std::pair<int, std::string>> cases = {{0, "回复"}, {1, "1"}, {9999, "9999"}, {10000, "9999+"}, {-4, "回复"}};
  auto s = parseStatus(statusJson("s1", "文字"));
  auto footer = find<QZLayouterFooterView>(row(s));
  ASSERT_TRUE(footer);
  // The footer was found once, before the loop, so each new count has to reach the existing button
  // without the row being built or laid out again.
  for (const auto& [count, title] : cases) {
    s->setCommentsCount(count);
    EXPECT_EQ(footer->commentBtn()->titleForState(0), title) << count;
  }
  s->setForwardsCount(0);
  s->setLikedCount(12000);
  s->setLiked(true);
  EXPECT_EQ(footer->forwardBtn()->titleForState(0), "转发");
  EXPECT_EQ(footer->likeBtn()->titleForState(0), "9999+");
  EXPECT_TRUE(footer->likeBtn()->isSelected());
  EXPECT_EQ(QZLayouterFooterView::adjustedCount(10000), "9999+");
}

TEST_F(StatusViewsTest, GroupStatusesHaveNoForwardAndBusyStatusesNoButtons) {
  Value json = statusJson("g1", "组内");
  json["group_id"] = "g9";
  json["group_Name"] = "研发中心";
  auto group = parseGroupStatus(json);
  // Unread has to be set before this call builds the row. It is what selects the comment button
  // here; the plain status at the end of the test has it unselected.
  group->setUnread(true);
  auto footer = find<QZLayouterFooterView>(row(group));
  EXPECT_TRUE(footer->forwardBtn()->isHidden());
  EXPECT_TRUE(footer->commentBtn()->isSelected());
  // With the forward button hidden, the comment button takes half of the footer.
  EXPECT_DOUBLE_EQ(footer->commentBtn()->frame().width(), footer->bounds().width() / 2);
  auto failed = parseStatus(statusJson("-7", "没发出去"));
  // Set after parsing and before the row is built, so the footer already finds the failed state
  // when it is made.
  failed->sendingState = 1;
  auto busy = find<QZLayouterFooterView>(row(failed));
  for (const auto& b : busy->btns()) EXPECT_FALSE(b->isEnabled());
  EXPECT_FALSE(find<QZLayouterFooterView>(row(parseStatus(statusJson("s3", "普通"))))->commentBtn()->isSelected());
}

TEST_F(StatusViewsTest, HeaderShowsTimeAndSourceOrTheSendState) {
  auto plain = find<QZLayouterHeaderView>(row(parseStatus(statusJson("s1", "文字"))));
  ASSERT_TRUE(plain->descriptionLabel());
  // Only the source part is matched, with the space that parts it from the time, so the time
  // itself may vary.
  EXPECT_NE(plain->descriptionLabel()->text().find(" 来自dazarur"), std::string::npos);
  EXPECT_FALSE(plain->moreBtn()->isHidden());
  // Uploading without a running upload: shown failed, and taken as failed.
  auto orphan = parseStatus(statusJson("-3", "我的草稿"));
  orphan->sendingState = 2;
  auto header = find<QZLayouterHeaderView>(row(orphan));
  // Building the row changed the status itself, from 2 to 1, and not just what the header shows.
  // Resend and delete then stand in for the more button and the description.
  EXPECT_EQ(orphan->sendingState, 1u);
  ASSERT_TRUE(header->resendBtn() && header->deleteBtn());
  EXPECT_EQ(header->resendBtn()->titleForState(0), "点击重发");
  EXPECT_EQ(header->deleteBtn()->titleForState(0), "删除");
  EXPECT_TRUE(header->moreBtn()->isHidden());
  EXPECT_FALSE(header->descriptionLabel());
  platform::testing::saveSnapshot(window, "own-failed-post");
  // A name never takes more than 180 points.
  Value longName = statusJson("s4", "文字");
  // Sixty wide letters need far more than 180 points, so the limit has to take effect for the
  // expectation to hold.
  longName["user"]["screen_name"] = std::string(60, 'W');
  auto named = find<QZLayouterHeaderView>(row(parseStatus(longName)));
  EXPECT_LE(named->nameBtn()->frame().width(), 180);
}

TEST_F(StatusViewsTest, SheetItems) {
  auto s = parseStatus(statusJson("s1", "文字"));
  // The flag asks for the share item, but a status with a group id goes without it even when the
  // flag is true, as the last expectation shows. Being a favourite only changes the wording of the
  // first item, and each list ends with an empty string.
  EXPECT_EQ(QZLayouterHeaderView::actionSheetItemsForStatus(*s, true),
            (std::vector<std::string>{"收藏", "分享到会话", ""}));
  s->favorited = true;
  EXPECT_EQ(QZLayouterHeaderView::actionSheetItemsForStatus(*s, false), (std::vector<std::string>{"取消收藏", ""}));
  s->groupId = "g1";
  EXPECT_EQ(QZLayouterHeaderView::actionSheetItemsForStatus(*s, true), (std::vector<std::string>{"取消收藏", ""}));
}

TEST_F(StatusViewsTest, OnlyWebLinksOpen) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"http://example.com/a", true}, {"HTTPS://example.com", true}, {"vaporden://login?token=x", false},
      {"javascript:alert(1)", false}, {"file:///etc/passwd", false},  {"http:", false},
      {"", false},                    {"ftp://h/x", false},            {"https://", false},
  };
  for (const auto& [url, open] : cases) EXPECT_EQ(QZFeedLinkOpening::isOpenableWebAddress(url), open) << url;
  // For an address that is not opened, the log keeps the scheme and host but not the query.
  QZFeedLinkOpening::openUrlFromView("vaporden://addgroup?token=secret", window);
  EXPECT_TRUE(logs().contains("vaporden://addgroup"));
  EXPECT_FALSE(logs().contains("secret"));
}

TEST_F(StatusViewsTest, RowsAreCachedByIdAndCoverTheCardWhenTouched) {
  EXPECT_EQ(cache->totalCostLimit(), 500u);
  auto s = parseStatus(statusJson("s1", "文字"));
  auto first = QZStatusCell::cellForStatusCache(s, *cache, 304);
  // The same id gives back the same cell object, not an equal one built anew.
  EXPECT_EQ(QZStatusCell::cellForStatusCache(s, *cache, 304), first);
  EXPECT_EQ(first->selectionStyle(), platform::ui::TableViewCellSelectionStyle::None);
  auto root = std::dynamic_pointer_cast<QZStatusView>(first->subviews().back());
  ASSERT_TRUE(root);
  EXPECT_EQ(root->frame().origin, (platform::ui::Point{8, 10}));
  // The tree was already built at 304, so the 999 passed here has no effect. The height is the
  // card's own plus the 10 points above it, and without a status only those 10 remain.
  const double h = QZStatusCell::heightForStatusTableWidth(s, 999);  // the tree keeps its width
  EXPECT_EQ(h, root->frame().height() + 10);
  EXPECT_EQ(QZStatusCell::heightForStatusTableWidth(nullptr, 320), 10);
  first->setFrame({0, 0, 320, h});
  first->setHighlighted(true);
  auto overlay = first->viewWithTag(QZStatusCell::kOverlayTag);
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->frame(), (Rect{8, 10, 304, h - 10}));
  EXPECT_FALSE(overlay->isHidden());
  // The last subview is drawn on top, so the overlay covers the card while the row is highlighted.
  // Afterwards it is hidden and also moved to the first place, beneath the card.
  EXPECT_EQ(first->subviews().back(), overlay);
  first->setHighlighted(false);
  EXPECT_TRUE(overlay->isHidden());
  EXPECT_EQ(first->subviews().front(), overlay);
}

}  // namespace
}  // namespace feed_rows
