/*
 * Measures a tree of nodes lazily and then builds views from it. Reading a node's frame pulls in
 * its bounds, margins and width, which in turn ask the parent for width and the preceding sibling
 * for position, so children stack from top to bottom. An all-zero rectangle or inset stands for
 * "not computed yet", and other results are kept. The root's width therefore has to be set, and
 * the node contents filled in, before the first geometry is read.
 */
#include "feed/layout/QZLayouter.h"

#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Views/QZStatusExpressionLabel.h"
#include "feed/layout/QZDocumentIndicatorView.h"
#include "feed/layout/QZLayouterView.h"
#include "feed/layout/QZThumbnailView3.h"

#include <cfloat>
#include <cmath>

using platform::ui::EdgeInsets;
using platform::ui::Rect;

void QZLayouter::addSubLayouter(const Ptr& child) {
  if (!child || child.get() == this) return;
  subLayouters_.push_back(child);
  child->superLayouter_ = weak_from_this();
}

// Scans the parent's children for this node, starting at 1 because the first child has nothing
// before it. The root and a first child both get null.
QZLayouter::Ptr QZLayouter::preLayouter() const {
  auto parent = superLayouter();
  if (!parent) return nullptr;
  const auto& siblings = parent->subLayouters();
  for (size_t i = 1; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return siblings[i - 1];
  return nullptr;
}

void QZLayouter::setData(const std::shared_ptr<QZStatus>& data) {
  // Stored before update() runs, since overrides read the record back through data().
  data_ = data;
  update();
}

EdgeInsets QZLayouter::edgeInsets() {
  // All-zero insets count as unset, so setting them explicitly brings back the node's defaults.
  if (edgeInsets_ == EdgeInsets{}) edgeInsets_ = defaultEdgeInsets();
  return edgeInsets_;
}

double QZLayouter::constrainedWidth() {
  // Zero, subnormal and non-finite widths count as not yet known.
  if (std::isnormal(constrainedWidth_)) return constrainedWidth_;
  auto parent = superLayouter();
  if (!parent) return constrainedWidth_;
  EdgeInsets insets = edgeInsets();
  // A parent width of 320 with left and right insets of 10 gives 300. The result is kept, so a
  // later change to the parent's width does not reach this node.
  constrainedWidth_ = parent->constrainedWidth() - insets.left - insets.right;
  return constrainedWidth_;
}

Rect QZLayouter::bounds() {
  if (bounds_ == Rect{}) bounds_ = calculatedBounds();
  return bounds_;
}

Rect QZLayouter::calculatedBounds() {
  auto last = lastSubLayouter();
  if (!last) return bounds_;
  // Since children stack downwards, the last one's lower edge plus its bottom margin is the height
  // of the whole node.
  return {bounds_.origin, {constrainedWidth(), last->frame().maxY() + last->edgeInsets().bottom}};
}

Rect QZLayouter::frame() {
  if (frame_ == Rect{}) {
    EdgeInsets insets = edgeInsets();
    double y = insets.top;
    // Vertical margins add up rather than collapse: a previous sibling ending at 50 with a bottom
    // inset of 10, and an own top inset of 5, put this node at 65.
    if (auto previous = preLayouter()) y += previous->frame().maxY() + previous->edgeInsets().bottom;
    frame_ = bounds().offsetBy(insets.left, y);
  }
  return frame_;
}

std::shared_ptr<QZLayouterView> QZLayouter::view() {
  auto maker = viewClass();
  if (!maker) return nullptr;
  auto root = maker();
  if (!root) return nullptr;
  for (const auto& child : subLayouters_) {
    // A child without a view is left out together with its whole subtree. Each child view is bound
    // here by its parent, as view() does not bind the view it returns.
    if (auto childView = child->view()) {
      root->addSubview(childView);
      childView->setLayouter(child);
    }
  }
  return root;
}

// ---- generic kinds ----

QZLayouter::ViewMaker QZCoreTextLayouter::viewClass() const {
  return [] { return QZCoreTextLayouterView::init(); };
}

Rect QZCoreTextLayouter::calculatedBounds() {
  const double width = constrainedWidth();
  // FLT_MAX leaves the height unbounded, so the text wraps at the node's width and reports its
  // full height.
  double height = QZStatusExpressionLabel::heightWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
      text, {width, FLT_MAX}, type, 0, textColor, platform::ui::Font::systemFontOfSize(fontSize));
  return {0, 0, width, height};
}

QZLayouter::ViewMaker QZThumbnailsLayouter::viewClass() const {
  return [] { return QZThumbnailsLayouterView::init(); };
}

Rect QZThumbnailsLayouter::calculatedBounds() {
  // An empty rectangle is also the "not computed" mark, so a node measured before its source
  // arrives is measured again on the next read.
  if (!imageSource_) return {};
  return {{0, 0}, QZThumbnailView3::thumbnailSizeWithImageDataSourceShowAll(imageSource_.get(), true)};
}

QZLayouter::ViewMaker QZDocumentListLayouter::viewClass() const {
  return [] { return QZDocumentListLayouterView::init(); };
}

Rect QZDocumentListLayouter::calculatedBounds() {
  if (!docs_) return {};
  return {0, 0, constrainedWidth(), QZDocumentIndicatorView::heightForDocumentsCount(static_cast<unsigned>(docs_->size()))};
}

QZLayouter::ViewMaker QZLocationLayouter::viewClass() const {
  return [] { return QZLocationLayouterView::init(); };
}

void QZLocationLayouter::update() {
  auto status = data();
  // With the record gone, the values copied earlier stay in place.
  if (!status) return;
  address_ = status->address.value_or("");
  latitude_ = status->latitude;
  longitude_ = status->longitude;
}
