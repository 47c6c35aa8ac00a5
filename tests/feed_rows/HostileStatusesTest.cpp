// Statuses of the wrong shape or size, as a server may send them: each
// becomes a row whose tree and views all have number frames, a height
// within reason, and no more than nine picture squares.
#include "FeedRowsFixture.h"

#include "feed/layout/QZStatusCell.h"
#include "feed/layout/QZStatusLayouter.h"
#include "feed/layout/QZThumbnailView3.h"

#include <cmath>
#include <functional>

namespace feed_rows {
namespace {

// Each case damages one valid status, then takes it through parsing, measuring and cell building,
// the same steps for all, before the finished views are walked.
class HostileStatusesTest : public PlatformTest {};

// Walks the view and everything below it, depth first, and stops at the first bad frame, so
// squares is a full count only when the result is true. It adds to squares without resetting it. A
// square counts unless it is hidden itself; a hidden parent makes no difference.
bool allFinite(const std::shared_ptr<platform::ui::View>& v, int& squares) {
  const Rect f = v->frame();
  // isfinite turns down infinity as well as NaN.
  if (!std::isfinite(f.x()) || !std::isfinite(f.y()) || !std::isfinite(f.width()) || !std::isfinite(f.height()))
    return false;
  if (std::dynamic_pointer_cast<QZThumbnailImageView3>(v) && !v->isHidden()) ++squares;
  for (const auto& sub : v->subviews())
    if (!allFinite(sub, squares)) return false;
  return true;
}

TEST_F(HostileStatusesTest, EveryFrameIsANumber) {
  // This is text, not the number, so the latitude arrives as a string.
  const std::string nan = "NaN";
  const std::vector<std::pair<const char*, std::function<void(Value&)>>> cases = {
      {"thousands of pictures", [](Value& s) { s["pictures"] = picturesJson(3000); }},
      {"a huge text", [](Value& s) { s["text"] = std::string(60000, 'x'); }},
      {"a huge text without breaks", [](Value& s) { s["text"] = std::string(30000, '#'); }},
      {"lat and long not numbers", [&](Value& s) {
         // The address is a good one, which leaves the coordinates as the only fault of this case.
         s["address"] = "某地";
         s["latitude"] = nan;
         s["longitude"] = Value::array();
       }},
      {"an address of the wrong type", [](Value& s) { s["address"] = 42; }},
      {"pictures of the wrong type", [](Value& s) { s["pictures"] = "none"; }},
      {"pictures that are not objects", [](Value& s) { s["pictures"] = Value::array({1, "x", nullptr}); }},
      {"attachments of the wrong type", [](Value& s) { s["attachment"] = {{"fileName", "a.doc"}}; }},
      {"thousands of attachments", [](Value& s) { s["attachment"] = attachmentsJson(std::vector<std::string>(2000, "a.pdf")); }},
      {"a negative file size", [](Value& s) { s["attachment"] = attachmentsJson({"v.mp4"}, -5); }},
      {"a forward that is text", [](Value& s) { s["retweeted_status"] = "m1"; }},
      {"a forward of a forward", [](Value& s) {
         // Built from the inside out, giving a chain of three statuses: the row's own, f1 and f2.
         Value inner = statusJson("f2", "最里面");
         Value mid = statusJson("f1", "中间");
         mid["retweeted_status"] = inner;
         s["retweeted_status"] = mid;
       }},
      {"an extra message of the wrong type", [](Value& s) { s["msgExtra"] = 7; }},
      {"a vote without an id", [](Value& s) { s["msgExtra"] = {{"type", "vote"}}; }},
      {"a group id that is a list", [](Value& s) { s["group_id"] = Value::array(); }},
      {"a user that is text", [](Value& s) { s["user"] = "p02"; }},
      {"counts that are text", [](Value& s) {
         s["reposts_count"] = "many";
         s["comments_count"] = -9;
       }},
  };
  auto cache = QZStatusCell::makeRowCache();
  int n = 0;
  for (const auto& [name, change] : cases) {
    // Every status gets its own id, h0, h1 and so on, because all of them share one row cache.
    Value json = statusJson("h" + std::to_string(n++), "文字");
    change(json);
    auto status = parseStatus(json);
    if (!status) continue;  // an unreadable status is left out of the list
    const double height = QZStatusCell::heightForStatusTableWidth(status, 320);
    EXPECT_TRUE(std::isfinite(height) && height >= 10) << name << " " << height;
    // The row is 320 wide and its tree 304, which leaves 8 at each side.
    auto cell = QZStatusCell::buildCellForStatusCache(status, *cache, 304);
    // The cell is used right below, so a null one ends the whole test, not just this case.
    ASSERT_TRUE(cell) << name;
    cell->setFrame({0, 0, 320, height});
    // Layout comes before the walk, so that the frames checked are the ones the row would be drawn
    // with.
    cell->layoutIfNeeded();
    int squares = 0;
    EXPECT_TRUE(allFinite(cell, squares)) << name;
    EXPECT_LE(squares, 9) << name;
  }
}

}  // namespace
}  // namespace feed_rows
