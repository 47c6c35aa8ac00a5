/*
 * Reports or changes a view's place among its siblings, working on the superview's subview list,
 * whose last entry is in front. Without a superview the movers do nothing and both position tests
 * answer false. The one-level movers find the view's index and exchange it with the neighbour's.
 */
#include "dazarur_common/Classes/View/UIView+Hierarchy.h"

#include <algorithm>

namespace UIView_Hierarchy {

namespace {
int indexIn(const std::vector<std::shared_ptr<View>>& subs, const View* v) {
  for (size_t i = 0; i < subs.size(); ++i)
    if (subs[i].get() == v) return static_cast<int>(i);
  return -1;
}
}  // namespace

int getSubviewIndex(const View& v) {
  auto sup = v.superview();
  if (!sup) return 0;
  // A failed search gives -1, which is raised to 0 and then looks the same as the backmost place.
  return std::max(0, indexIn(sup->subviews(), &v));
}

void bringToFront(View& v) {
  if (auto sup = v.superview()) sup->bringSubviewToFront(v.sharedView());
}

void sentToBack(View& v) {
  if (auto sup = v.superview()) sup->sendSubviewToBack(v.sharedView());
}

void bringOneLevelUp(View& v) {
  auto sup = v.superview();
  if (!sup) return;
  int i = getSubviewIndex(v);
  // The frontmost view has no partner: left where it is.
  if (i + 1 < static_cast<int>(sup->subviews().size())) sup->exchangeSubviewAtIndexWithSubviewAtIndex(i, i + 1);
}

void sendOneLevelDown(View& v) {
  auto sup = v.superview();
  if (!sup) return;
  int i = getSubviewIndex(v);
  if (i > 0) sup->exchangeSubviewAtIndexWithSubviewAtIndex(i, i - 1);
}

bool isInFront(const View& v) {
  auto sup = v.superview();
  if (!sup) return false;
  auto subs = sup->subviews();
  return !subs.empty() && subs.back().get() == &v;
}

bool isAtBack(const View& v) {
  auto sup = v.superview();
  if (!sup) return false;
  auto subs = sup->subviews();
  return !subs.empty() && subs.front().get() == &v;
}

void swapDepthsWithView(View& v, const std::shared_ptr<View>& sibling) {
  auto sup = v.superview();
  // Both indexes must come from one list, so a sibling under another superview is turned down
  // before the search.
  if (!sup || !sibling || sibling->superview() != sup) return;
  auto subs = sup->subviews();
  int a = indexIn(subs, &v), b = indexIn(subs, sibling.get());
  sup->exchangeSubviewAtIndexWithSubviewAtIndex(a, b);
}

}  // namespace UIView_Hierarchy
