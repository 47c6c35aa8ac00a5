// The list behind a timeline: merging pages, paging anchors, lookups that
// stay inside the list.
#include "FeedRowsFixture.h"

#include "feed/layout/QZStatusDataset.h"
#include "platform/core/Format.h"
#include "platform/core/NotificationCenter.h"

namespace feed_rows {
namespace {

// The helpers make statuses that carry just an id and a sending state, and flatten a dataset into
// one comma-joined string. A whole order can then be compared in a single assertion.
class StatusDatasetTest : public PlatformTest {
 protected:
  static std::shared_ptr<QZStatus> status(const std::string& id, unsigned sendingState = 0) {
    auto s = QZStatus::init();
    s->statusId = id;
    s->sendingState = sendingState;
    return s;
  }
  // Statuses named prefix0 … prefix(n-1).
  static QZStatusDataset::Statuses page(const std::string& prefix, int n, int from = 0) {
    QZStatusDataset::Statuses out;
    for (int i = from; i < from + n; ++i) out.push_back(status(platform::format("%@%d", {prefix, i})));
    return out;
  }
  // A status without an id prints as "?" and so still takes its place in the text. Repeated ids
  // are printed as often as they occur, which the tail merge check below depends on.
  static std::string ids(const QZStatusDataset& d) {
    std::string out;
    for (const auto& s : d.allStatuses()) out += (out.empty() ? "" : ",") + s->statusId.value_or("?");
    return out;
  }
};

TEST_F(StatusDatasetTest, Merging) {
  struct Case {
    const char* what;
    int before;       // a0 … a(before-1)
    QZStatusDataset::Statuses incoming;
    bool atHead;
    int limit;
    unsigned count;
    std::string head;  // the first ids after the merge
  };
  // Each row starts from a fresh list of a0, a1 and so on. For example, 34 statuses plus one new
  // head status make 35, and limit 20 leaves b0 and a0 to a18. With limit 0 or -3 the 61 statuses
  // are cut to 50 instead. The empty page comes with a limit of 20 and 60 statuses, so it shows
  // that nothing is trimmed when nothing came in.
  const std::vector<Case> cases = {
      {"an empty page changes nothing, even past the limit", 60, {}, true, 20, 60, "a0,a1"},
      {"a head page of known statuses moves them up in its order", 5, {status("a3"), status("a1")}, true, 20, 5,
       "a3,a1,a0,a2,a4"},
      {"limit 0 trims to 50", 60, page("b", 1), true, 0, 50, "b0,a0"},
      {"a negative limit trims to 50", 60, page("b", 1), true, -3, 50, "b0,a0"},
      {"limit 20 cuts 35 to the 20 newest", 34, page("b", 1), true, 20, 20, "b0,a0"},
      {"a tail merge never trims", 40, page("b", 20), false, 20, 60, "a0,a1"},
      {"a tail page of known statuses moves them down", 3, {status("a0")}, false, 20, 3, "a1,a2,a0"},
  };
  for (const auto& c : cases) {
    auto d = QZStatusDataset::init();
    for (const auto& s : page("a", c.before)) d->appendStatus(s);
    d->mergeStatusesAtHeadLimit(c.incoming, c.atHead, c.limit);
    EXPECT_EQ(d->count(), c.count) << c.what;
    // Only as many characters as the expected text has are compared, so long lists are checked by
    // their first ids and the count above covers their length.
    EXPECT_EQ(ids(*d).substr(0, c.head.size()), c.head) << c.what;
  }
  // The unlimited tail merge appends even known statuses.
  auto d = QZStatusDataset::init();
  for (const auto& s : page("a", 3)) d->appendStatus(s);
  d->mergeStatusesAtHead({status("a1")}, false);
  EXPECT_EQ(ids(*d), "a0,a1,a2,a1");
  std::vector<std::string> replaced;
  // The callback is handed the statuses that the merge took out. Here a2 leaves its third place
  // for the head and is reported, while both copies of a1 stay where they were.
  d->mergeStatusesAtHeadConfigureBloc({status("a2")}, true, [&](const QZStatusDataset::Statuses& old) {
    for (const auto& s : old) replaced.push_back(*s->statusId);
  });
  EXPECT_EQ(ids(*d), "a2,a0,a1,a1");
  EXPECT_EQ(replaced, std::vector<std::string>{"a2"});
}

TEST_F(StatusDatasetTest, AnchorsSkipStatusesMadeHere) {
  // Three of the five must be passed over: "-3" for its negative id, s9 for sending state 2 and s6
  // for sending state 1. That leaves s8 as the first and s7 as the last usable anchor.
  auto d = QZStatusDataset::init();
  d->appendStatus(status("-3"));
  d->appendStatus(status("s9", 2));
  d->appendStatus(status("s8"));
  d->appendStatus(status("s7"));
  d->appendStatus(status("s6", 1));
  EXPECT_EQ(d->sinceStatus()->statusId, "s8");
  EXPECT_EQ(d->maxStatus()->statusId, "s7");
  // With nothing but such statuses in the list, both anchors are empty rather than falling back to
  // a local id.
  auto busy = QZStatusDataset::init();
  busy->appendStatus(status("-1"));
  busy->appendStatus(status("s1", 2));
  EXPECT_FALSE(busy->sinceStatus());
  EXPECT_FALSE(busy->maxStatus());
}

TEST_F(StatusDatasetTest, IndexesPastTheEndGiveNothing) {
  auto d = QZStatusDataset::init();
  EXPECT_FALSE(d->statusAtIndex(0));
  EXPECT_FALSE(d->firstStatus());
  d->insertStatusAtIndex(status("x"), 3);  // past the end: not inserted
  EXPECT_EQ(d->count(), 0u);
  d->insertStatusAtIndex(status("x"), 0);
  // An index equal to the count is still accepted and appends: y goes in at 1 while the list holds
  // one status.
  d->insertStatusAtIndex(status("y"), 1);
  EXPECT_FALSE(d->statusAtIndex(2));
  // This is the largest 32-bit unsigned value, so a bounds check that added one to it would wrap
  // round to 0.
  EXPECT_FALSE(d->statusAtIndex(4294967295u));
  // A second object with the same id, so the pointer comparison below proves that the entry itself
  // was exchanged. The count stays at 2.
  auto again = status("x");
  d->insertStatusAtIndex(again, 99);  // the same id replaces in place, whatever the index
  EXPECT_EQ(d->statusAtIndex(0), again);
  EXPECT_EQ(d->indexOfStatus(nullptr), QZStatusDataset::kNotFound);
  EXPECT_EQ(d->indexOfStatus(status("x")), QZStatusDataset::kNotFound);  // by identity
  d->removeStatusAtIndex(7);
  EXPECT_EQ(d->count(), 2u);
  EXPECT_FALSE(d->statusById(std::nullopt));
  EXPECT_EQ(d->statusById(std::string("y")), d->statusAtIndex(1));
}

TEST_F(StatusDatasetTest, AChangedStatusCopiesItsCountersOntoTheListsCopy) {
  auto d = QZStatusDataset::init();
  // The list holds this object, and the notification carries another one with the same id. The
  // expectations read this one straight after the post, without running the main loop in between.
  auto mine = status("s1");
  d->appendStatus(mine);
  auto changed = status("s1");
  changed->setLikedCount(4);
  changed->setCommentsCount(2);
  changed->setLiked(true);
  changed->favorited = true;
  changed->text = "新文字";
  platform::NotificationCenter::defaultCenter().postNotification(
      QZStatusDataset::kStatusAttributionShouledUpdatedNotification, platform::ObjectRef(changed));
  EXPECT_EQ(mine->likedCount(), 4);
  EXPECT_EQ(mine->commentsCount(), 2);
  EXPECT_TRUE(mine->liked());
  EXPECT_TRUE(mine->favorited);
  EXPECT_FALSE(mine->text);  // nothing else is copied
  // An id that is not in the list must leave the other entries alone, so the liked count stays 4
  // and does not become 9.
  auto stranger = status("s2");
  stranger->setLikedCount(9);
  d->statusAttrUpdate(stranger);
  EXPECT_EQ(mine->likedCount(), 4);
}

}  // namespace
}  // namespace feed_rows
