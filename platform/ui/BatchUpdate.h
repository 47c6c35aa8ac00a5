#pragma once
// Inserts, deletes and reloads of rows (or items) and sections collected
// for one update of a table or collection view, and the check of the data
// source's new counts against them: a mismatch is a programming error that
// would show the wrong rows, so it is a fatal stop naming the counts.
#include "platform/ui/Geometry.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace platform::ui {

struct BatchUpdate {
  std::set<int> insertedSections, deletedSections, reloadedSections;
  std::vector<IndexPath> inserted, deleted, reloaded;
};

// Updates nest (begin/end pairs); the pending one is applied when the
// outermost ends, or at once when none is open.
class BatchUpdates {
 public:
  BatchUpdate& pending() { return update_; }
  bool isOpen() const { return depth_ > 0; }
  void begin() { ++depth_; }
  // False for an end without a begin (logged).
  bool end();
  BatchUpdate take() {
    BatchUpdate u = std::move(update_);
    update_ = {};
    return u;
  }

 private:
  int depth_ = 0;
  BatchUpdate update_;
};

// `oldCounts` holds the count of each section before the update;
// `newSectionCount` and `newCountInSection` ask the data source. `noun` is
// "row" or "item".
void checkBatchUpdate(const BatchUpdate& u, const std::vector<int>& oldCounts, int newSectionCount,
                      const std::function<int(int)>& newCountInSection, const std::string& noun);

}  // namespace platform::ui
