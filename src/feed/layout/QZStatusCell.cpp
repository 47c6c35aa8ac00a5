/*
 * Builds table rows around a status's layouter tree and measures them from the same kind of tree.
 * A lookup goes to the cache by status id first and falls through to a build, which stores the new
 * row for the next lookup. Row height comes from the layouter root without creating a cell.
 */
#include "feed/layout/QZStatusCell.h"

#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/View/UIView+loadImage.h"
#include "feed/layout/QZLayouterView.h"
#include "feed/layout/QZStatusLayouter.h"
#include "platform/ui/TableView.h"

using namespace platform::ui;

std::shared_ptr<QZStatusCell> QZStatusCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                         const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<QZStatusCell>(style, reuseIdentifier);
  cell->setBackgroundColor(Color::clearColor());
  cell->setSelectedBackgroundView(nullptr);
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  return cell;
}

void QZStatusCell::setHighlightedAnimated(bool highlighted, bool animated) {
  TableViewCell::setHighlightedAnimated(highlighted, animated);
  // The overlay is created on the first call, whether highlighting or not, and found by its tag
  // afterwards. Its frame comes from the bounds and insets at that moment, so set the insets
  // before then.
  auto overlay = viewWithTag(kOverlayTag);
  if (!overlay) {
    Rect b = bounds();
    const EdgeInsets& m = maskInsets_;
    overlay = View::initWithFrame({m.left, m.top, b.width() - m.left - m.right, b.height() - m.top - m.bottom});
    overlay->setTag(kOverlayTag);
    overlay->setBackgroundColor(Color(211 / 255.0, 211 / 255.0, 211 / 255.0, 0.1));
    overlay->setUserInteractionEnabled(false);
    addSubview(overlay);
  }
  overlay->setHidden(!highlighted);
  if (highlighted)
    bringSubviewToFront(overlay);
  else
    sendSubviewToBack(overlay);
}

void QZStatusCell::loadThumbanilsImage() { UIView_loadImage::loadImage(sharedView()); }

void QZStatusCell::loadImagesForVisibleCellsIfNeed(TableView& table) {
  for (const auto& cell : table.visibleCells())
    if (auto row = std::dynamic_pointer_cast<QZStatusCell>(cell)) row->loadThumbanilsImage();
}

// For a table 320 wide the tree is laid out at 304; a root 120 high then gives a row of 130.
double QZStatusCell::heightForStatusTableWidth(const std::shared_ptr<QZStatus>& status, double tableWidth) {
  auto root = QZStatusLayouter::statusLayouterConstrainedWidth(status, constrainedWidthForTableWidth(tableWidth));
  return root ? root->frame().height() + 10 : 10;
}

std::unique_ptr<QZStatusCell::RowCache> QZStatusCell::makeRowCache() {
  auto cache = std::make_unique<RowCache>();
  cache->setTotalCostLimit(kRowCacheCostLimit);
  return cache;
}

std::shared_ptr<QZStatusCell> QZStatusCell::buildCellForStatusCache(const std::shared_ptr<QZStatus>& status,
                                                                    RowCache& cache, double width) {
  auto cell = initWithStyleReuseIdentifier(TableViewCellStyle::Default, "");
  if (!status) return cell;
  if (auto root = QZStatusLayouter::statusLayouterConstrainedWidth(status, width)) {
    if (auto view = root->view()) {
      // On the cell itself, not its content view: the root's frame is
      // given in the row's own coordinates.
      cell->addSubview(view);
      view->setLayouter(root);
    }
  }
  // Without an id there is no key, so such a row is built anew on every request.
  if (status->statusId) cache.setObjectForKey(cell, *status->statusId, 1);
  return cell;
}

// The width reaches the layouter unchanged, so pass the result of constrainedWidthForTableWidth to
// agree with the measured height. A hit ignores both the width and the status object; call
// buildCellForStatusCache when either has changed.
std::shared_ptr<QZStatusCell> QZStatusCell::cellForStatusCache(const std::shared_ptr<QZStatus>& status,
                                                               RowCache& cache, double width) {
  if (status && status->statusId)
    if (auto hit = cache.objectForKey(*status->statusId)) return *hit;
  return buildCellForStatusCache(status, cache, width);
}
