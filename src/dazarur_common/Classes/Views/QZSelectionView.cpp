/*
 * Builds a bar of text buttons from a data source's answers and moves a cursor to the selected
 * one. Setting the data source runs setUpView, which adds the buttons from left to right, then the
 * cursor, and then selects the first button. Buttons and cursor are found again by tag instead of
 * being kept in members, so other subviews must not use those tags. A tap takes the same selection
 * path as a call from code, and then reaches the delegate.
 */
#include "dazarur_common/Classes/Views/QZSelectionView.h"

#include "platform/ui/Label.h"
#include "platform/ui/Text.h"

using namespace platform::ui;

namespace {

constexpr double kSelectionViewMargin = 5;
const Font kTitleFont = Font::systemFontOfSize(12);

Color selectedTitleColor() { return Color(17 / 255.0, 127 / 255.0, 182 / 255.0, 1); }
// The system's dark text colour.
Color darkTextColor() { return Color::blackColor(); }

}  // namespace

std::shared_ptr<QZSelectionView> QZSelectionView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZSelectionView>();
  v->setFrame(frame);
  return v;
}

void QZSelectionView::setDataSource(std::weak_ptr<QZSelectionViewDataSource> d) {
  dataSource_ = std::move(d);
  setUpView();
}

int QZSelectionView::numberOfButtons() {
  auto d = dataSource();
  return d ? d->numberOfSectionsInQZSelectionView(*this) : 0;
}

std::optional<std::string> QZSelectionView::titleForButtonAtIndex(int index) {
  auto d = dataSource();
  return d ? d->qzSelectionViewTitleForButtonAtIndex(*this, index) : std::nullopt;
}

std::shared_ptr<View> QZSelectionView::cursorView() {
  // The lookup may yield the bar itself if it carries the cursor's tag; the second test keeps it
  // from being taken for the cursor.
  if (auto existing = viewWithTag(kCursorTag); existing && existing.get() != this) return existing;
  std::shared_ptr<View> cursor;
  if (auto d = dataSource()) cursor = d->cursorViewForQZSelectionView(*this);
  if (!cursor) {
    cursor = View::initWithFrame({});
    cursor->setBackgroundColor(Color::blackColor());
  }
  // A new cursor is returned untagged and not yet added; setUpView does both, so that later calls
  // find this same view.
  return cursor;
}

void QZSelectionView::setUpView() {
  int count = numberOfButtons();
  if (count <= 0) return;
  setClipsToBounds(true);
  double x = kSelectionViewMargin;
  for (int i = 0; i < count; ++i) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    std::string title = titleForButtonAtIndex(i).value_or("");
    // The height limit leaves out both margins and 2 points more: a bar 40 high allows 28.
    Size size = TextMeasurer::sizeWithFontConstrainedToSize(title, kTitleFont,
                                                            {1000, bounds().height() - 2 * kSelectionViewMargin - 2});
    button->titleLabel()->setFont(kTitleFont);
    button->setTitleForState(title, kControlStateNormal);
    button->setFrame({x, kSelectionViewMargin, size.width, size.height});
    button->setTag(kButtonTagBase + i);
    button->addTargetActionForControlEvents(selfAs<QZSelectionView>(), &QZSelectionView::btnClicked,
                                            kControlEventTouchUpInside, "btnClicked:");
    addSubview(button);
    // Buttons 30 and 50 wide start at x 5 and 40.
    x += size.width + kSelectionViewMargin;
  }
  auto cursor = cursorView();
  cursor->setTag(kCursorTag);
  addSubview(cursor);
  // This comes last because the selection looks up both the button and the cursor by tag.
  clickButtonAtIndex(0);
}

void QZSelectionView::clickButtonAtIndex(int index) {
  int tag = kButtonTagBase + index;
  // selected_ holds a tag, not an index: index 0 is compared as 100.
  if (tag == selected_) return;
  if (selected_ >= 0)
    if (auto old = std::dynamic_pointer_cast<Button>(viewWithTag(selected_)))
      old->setTitleColorForState(darkTextColor(), kControlStateNormal);
  auto button = std::dynamic_pointer_cast<Button>(viewWithTag(tag));
  if (!button) return;
  selected_ = tag;
  button->setTitleColorForState(selectedTitleColor(), kControlStateNormal);
  auto cursor = cursorView();
  Rect target{button->frame().x(), bounds().height() - kSelectionViewMargin, bounds().width(), kSelectionViewMargin};
  // Both values are captured by copy, so the block does not depend on this call's locals.
  View::animateWithDurationAnimations(0.5, [cursor, target] { cursor->setFrame(target); });
}

void QZSelectionView::btnClicked(Control& button) {
  int tag = button.tag();
  clickButtonAtIndex(tag - kButtonTagBase);
  // This runs even when the tapped button was already selected and clickButtonAtIndex returned
  // early.
  if (auto d = delegate()) d->qzselectionViewDidSelectButtonAtIndex(*this, tag);
}
