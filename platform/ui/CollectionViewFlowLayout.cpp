/*
 * Works out the frame of each header, item and footer in one pass, prepareLayout, and answers the
 * later queries from those stored frames. The pass walks the sections in order, moving one running
 * position along the scrolling axis, and takes sizes and spacings from the delegate where it gives
 * them, otherwise from the layout's own properties. Changing a property only invalidates, so the
 * stored frames stay as they were until the pass runs again. Before the first pass the queries
 * find nothing.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include <algorithm>

namespace platform::ui {

namespace {
// Rounding slack when deciding whether one more item fits on a line.
constexpr double kFitSlack = 1e-6;

// The layout works along two axes: `main` in the scrolling direction and
// `cross` across it; these turn them into x and y and back.
struct Axes {
  bool vertical;
  double cross(Size s) const { return vertical ? s.width : s.height; }
  double main(Size s) const { return vertical ? s.height : s.width; }
  // Scrolling horizontally, rect(5, 100, 50, 80) gives x 100, y 5, width 80 and height 50.
  Rect rect(double crossPos, double mainPos, double crossLen, double mainLen) const {
    return vertical ? Rect{crossPos, mainPos, crossLen, mainLen} : Rect{mainPos, crossPos, mainLen, crossLen};
  }
  double crossStart(const EdgeInsets& i) const { return vertical ? i.left : i.top; }
  double crossEnd(const EdgeInsets& i) const { return vertical ? i.right : i.bottom; }
  double mainStart(const EdgeInsets& i) const { return vertical ? i.top : i.left; }
  double mainEnd(const EdgeInsets& i) const { return vertical ? i.bottom : i.right; }
};
}  // namespace

// As with the other setters, the value is only the fallback: a size from the delegate wins over
// it.
void CollectionViewFlowLayout::setItemSize(Size s) {
  itemSize_ = s;
  invalidateLayout();
}
void CollectionViewFlowLayout::setMinimumLineSpacing(double s) {
  lineSpacing_ = s;
  invalidateLayout();
}
void CollectionViewFlowLayout::setMinimumInteritemSpacing(double s) {
  interitemSpacing_ = s;
  invalidateLayout();
}
void CollectionViewFlowLayout::setSectionInset(EdgeInsets i) {
  sectionInset_ = i;
  invalidateLayout();
}
void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection d) {
  direction_ = d;
  invalidateLayout();
}
void CollectionViewFlowLayout::setHeaderReferenceSize(Size s) {
  headerSize_ = s;
  invalidateLayout();
}
void CollectionViewFlowLayout::setFooterReferenceSize(Size s) {
  footerSize_ = s;
  invalidateLayout();
}

// Only the size matters, since lines are broken to fit the bounds; scrolling moves the origin and
// keeps the stored frames. The view must still have its old bounds when this is called.
bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const {
  auto cv = collectionView();
  return cv && !(cv->bounds().size == newBounds.size);
}

void CollectionViewFlowLayout::prepareLayout() {
  // Cleared before the view is looked up, so a layout without a view ends up empty instead of
  // keeping old frames.
  sections_.clear();
  contentSize_ = {};
  auto cv = collectionView();
  if (!cv) return;
  // Null when the delegate is missing or does not implement the flow layout interface; each value
  // then comes from the layout's properties.
  auto del = std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(cv->collectionDelegate());
  const Axes ax{direction_ == CollectionViewScrollDirection::Vertical};
  const double crossTotal = ax.cross(cv->bounds().size);
  double main = 0;
  for (int s = 0; s < cv->numberOfSections(); ++s) {
    Section sec;
    // Calls one per-section delegate method through its member pointer and uses the fallback when
    // it returns nullopt.
    auto ask = [&](auto fn, auto fallback) {
      auto v = del ? ((*del).*fn)(*cv, *this, s) : std::nullopt;
      return v ? *v : fallback;
    };
    EdgeInsets inset = ask(&CollectionViewDelegateFlowLayout::collectionViewLayoutInsetForSectionAtIndex, sectionInset_);
    double lineGap = ask(&CollectionViewDelegateFlowLayout::collectionViewLayoutMinimumLineSpacingForSectionAtIndex,
                         lineSpacing_);
    double itemGap = ask(&CollectionViewDelegateFlowLayout::collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex,
                         interitemSpacing_);
    Size header = ask(&CollectionViewDelegateFlowLayout::collectionViewLayoutReferenceSizeForHeaderInSection, headerSize_);
    Size footer = ask(&CollectionViewDelegateFlowLayout::collectionViewLayoutReferenceSizeForFooterInSection, footerSize_);

    // Headers and footers span the whole cross length, outside the section inset.
    if (ax.main(header) > 0) {
      sec.header = ax.rect(0, main, crossTotal, ax.main(header));
      main += ax.main(header);
    }
    int count = cv->numberOfItemsInSection(s);
    // Sizes are collected for the whole section first, because breaking lines needs the sizes of
    // the items ahead. The delegate is asked once per item, on screen or not.
    std::vector<Size> sizes(count);
    for (int i = 0; i < count; ++i) {
      auto size = del ? del->collectionViewLayoutSizeForItemAtIndexPath(*cv, *this, {s, i}) : std::nullopt;
      sizes[i] = size ? *size : itemSize_;
    }
    sec.items.resize(count);
    // An empty section adds no inset, so its header and footer touch.
    if (count > 0) {
      main += ax.mainStart(inset);
      const double room = crossTotal - ax.crossStart(inset) - ax.crossEnd(inset);
      int first = 0;
      while (first < count) {
        // As many items as fit with the minimum spacing; at least one.
        double used = ax.cross(sizes[first]);
        double lineMain = ax.main(sizes[first]);
        int end = first + 1;
        // With room 300, items 90 wide and a spacing of 10, used grows 90, 190, 290; a fourth
        // would need 390, so the line holds three.
        while (end < count && used + itemGap + ax.cross(sizes[end]) <= room + kFitSlack) {
          used += itemGap + ax.cross(sizes[end]);
          lineMain = std::max(lineMain, ax.main(sizes[end]));
          ++end;
        }
        int n = end - first;
        // Takes the minimum gaps back out to leave the items' own widths. In that example 290 - 20
        // = 270, and the spare 30 makes two gaps of 15.
        double widths = used - (n - 1) * itemGap;
        double gap = n > 1 ? (room - widths) / (n - 1) : 0;
        // A lone item wider than the room gets a negative offset and overhangs both sides equally:
        // 120 in a room of 100 starts 10 before the inset edge.
        double cross = ax.crossStart(inset) + (n == 1 ? (room - widths) / 2 : 0);
        for (int i = first; i < end; ++i) {
          Size sz = sizes[i];
          sec.items[i] = ax.rect(cross, main + (lineMain - ax.main(sz)) / 2, ax.cross(sz), ax.main(sz));
          cross += ax.cross(sz) + gap;
        }
        main += lineMain;
        first = end;
        // Line spacing goes only between lines, so the last one is followed directly by the end
        // inset.
        if (first < count) main += lineGap;
      }
      main += ax.mainEnd(inset);
    }
    if (ax.main(footer) > 0) {
      sec.footer = ax.rect(0, main, crossTotal, ax.main(footer));
      main += ax.main(footer);
    }
    sections_.push_back(std::move(sec));
  }
  contentSize_ = ax.vertical ? Size{crossTotal, main} : Size{main, crossTotal};
}

// Scans all the stored frames, so the cost grows with the total item count, not with the size of
// rect. Results come in section order: header, items, footer.
std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const Rect& rect) const {
  std::vector<CollectionViewLayoutAttributes> out;
  auto meets = [&](const Rect& r) { return !r.isEmpty() && r.intersects(rect); };
  for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
    const Section& sec = sections_[s];
    if (meets(sec.header))
      out.push_back({{s, 0}, sec.header, CollectionElementCategory::SupplementaryView, kCollectionElementKindSectionHeader});
    for (int i = 0; i < static_cast<int>(sec.items.size()); ++i)
      if (meets(sec.items[i])) out.push_back({{s, i}, sec.items[i], CollectionElementCategory::Cell, {}});
    if (meets(sec.footer))
      out.push_back({{s, 0}, sec.footer, CollectionElementCategory::SupplementaryView, kCollectionElementKindSectionFooter});
  }
  return out;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& p) const {
  // Paths outside the last prepared counts give nullopt, so a stale path is not used as an index.
  if (p.section < 0 || p.section >= static_cast<int>(sections_.size())) return std::nullopt;
  const auto& items = sections_[p.section].items;
  if (p.row < 0 || p.row >= static_cast<int>(items.size())) return std::nullopt;
  return CollectionViewLayoutAttributes{p, items[p.row], CollectionElementCategory::Cell, {}};
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKindAtIndexPath(
    const std::string& kind, const IndexPath& p) const {
  if (p.section < 0 || p.section >= static_cast<int>(sections_.size())) return std::nullopt;
  const Section& sec = sections_[p.section];
  const Rect& r = kind == kCollectionElementKindSectionHeader ? sec.header : sec.footer;
  if (r.isEmpty()) return std::nullopt;
  // The row in p is ignored; the returned path always has item 0, matching what
  // layoutAttributesForElementsInRect reports.
  return CollectionViewLayoutAttributes{{p.section, 0}, r, CollectionElementCategory::SupplementaryView, kind};
}

}  // namespace platform::ui
