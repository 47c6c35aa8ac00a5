/*
 * Keeps up to three layers in a cell, background, selected background and content, all stretched
 * to the cell's bounds. State changes and reuse end in refreshBackgrounds, which shows the
 * selected layer while either flag is set.
 */
#include "platform/ui/CollectionViewCell.h"

namespace platform::ui {

std::shared_ptr<CollectionViewCell> CollectionViewCell::initWithFrame(const Rect& frame) {
  auto c = make<CollectionViewCell>();
  c->setFrame(frame);
  return c;
}

// A subclass that overrides this must call it, or contentView_ stays null.
void CollectionViewCell::didInit() {
  contentView_ = View::initWithFrame(bounds());
  contentView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> v) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(v);
  if (backgroundView_) insertSubviewAtIndex(backgroundView_, 0);
  // Replacing either background also reapplies the flags and asks for a layout pass, which gives
  // the new view its frame.
  refreshBackgrounds();
  setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(v);
  if (selectedBackgroundView_) {
    // Above the background, below the content.
    if (contentView_) insertSubviewBelowSubview(selectedBackgroundView_, contentView_);
    else addSubview(selectedBackgroundView_);
  }
  refreshBackgrounds();
  setNeedsLayout();
}

void CollectionViewCell::setSelected(bool s) {
  selected_ = s;
  refreshBackgrounds();
}

void CollectionViewCell::setHighlighted(bool h) {
  highlighted_ = h;
  refreshBackgrounds();
}

void CollectionViewCell::refreshBackgrounds() {
  if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
}

// Clears the flags directly, not through the virtual setters, so a subclass's setSelected or
// setHighlighted override does not run on reuse.
void CollectionViewCell::prepareForReuse() {
  selected_ = false;
  highlighted_ = false;
  refreshBackgrounds();
}

void CollectionViewCell::layoutSubviews() {
  for (auto& v : {contentView_, backgroundView_, selectedBackgroundView_})
    if (v) v->setFrame(bounds());
}

}  // namespace platform::ui
