/*
 * Shows a row of dots, one image view per page, and turns taps into page changes. State changes go
 * through refreshDots, which picks each dot's picture and visibility, while layoutSubviews places
 * the dots by their picture sizes. Two page numbers are kept: the current page, and the one the
 * dots show, which may lag behind after a tap when display is deferred. Setting the page or the
 * page count from code brings both together and sends no event.
 */
#include "platform/ui/PageControl.h"

#include "platform/ui/Event.h"
#include "platform/ui/ImageRenderer.h"

#include <algorithm>

namespace platform::ui {

namespace {
constexpr double kDot = 7;
constexpr double kPageControlHeight = 37;

std::shared_ptr<Image> dotPicture(const Color& c) {
  ImageRenderer r({kDot, kDot}, false, 0);
  r.context().setFillColor(c);
  r.context().fillEllipseInRect({0, 0, kDot, kDot});
  return r.image();
}
}  // namespace

std::shared_ptr<PageControl> PageControl::initWithFrame(const Rect& frame) {
  auto p = std::make_shared<PageControl>();
  p->setFrame(frame);
  return p;
}

PageControl::PageControl() {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  drawTintedDots();
}

// Redraws both tinted pictures but does not put them on the dots; callers follow with refreshDots
// when dots may exist.
void PageControl::drawTintedDots() {
  // The phone's defaults: translucent white dots, the current one opaque.
  tintedDot_ = dotPicture(dotTint_ ? *dotTint_ : Color::colorWithWhiteAlpha(1, 0.2));
  tintedCurrentDot_ = dotPicture(currentTint_ ? *currentTint_ : Color::whiteColor());
}

void PageControl::setNumberOfPages(int n) {
  pages_ = std::max(0, n);
  // The inner max keeps the range valid with no pages. Going from 5 pages to 3 while on page 4
  // leaves page 2 current.
  current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
  shown_ = current_;
  // Adds or removes only the difference, so the remaining image views keep their identity.
  while (static_cast<int>(dots_.size()) > pages_) {
    dots_.back()->removeFromSuperview();
    dots_.pop_back();
  }
  while (static_cast<int>(dots_.size()) < pages_) {
    auto dot = ImageView::init();
    addSubview(dot);
    dots_.push_back(dot);
  }
  refreshDots();
  setNeedsLayout();
}

void PageControl::setCurrentPage(int page) {
  // The dots follow at once here, whatever defers_ says.
  current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
  shown_ = current_;
  refreshDots();
}

void PageControl::updateCurrentPageDisplay() {
  shown_ = current_;
  refreshDots();
}

void PageControl::setHidesForSinglePage(bool h) {
  hidesForSinglePage_ = h;
  refreshDots();
}

void PageControl::setPageIndicatorTintColor(std::optional<Color> c) {
  dotTint_ = std::move(c);
  drawTintedDots();
  refreshDots();
}

void PageControl::setCurrentPageIndicatorTintColor(std::optional<Color> c) {
  currentTint_ = std::move(c);
  drawTintedDots();
  refreshDots();
}

void PageControl::setPageIndicatorImage(std::shared_ptr<Image> i) {
  dotImage_ = std::move(i);
  refreshDots();
  // A picture may have another size than the dot, which moves the whole row.
  setNeedsLayout();
}

void PageControl::setCurrentPageIndicatorImage(std::shared_ptr<Image> i) {
  currentImage_ = std::move(i);
  refreshDots();
  setNeedsLayout();
}

void PageControl::setIndicatorMargin(double m) {
  margin_ = std::max(0.0, m);
  setNeedsLayout();
}

void PageControl::refreshDots() {
  // A picture wins over a tint, so a tint set meanwhile shows once the picture is cleared.
  const auto& normal = dotImage_ ? dotImage_ : tintedDot_;
  const auto& current = currentImage_ ? currentImage_ : tintedCurrentDot_;
  bool hide = hidesForSinglePage_ && pages_ <= 1;
  for (int i = 0; i < static_cast<int>(dots_.size()); ++i) {
    dots_[i]->setImage(i == shown_ ? current : normal);
    dots_[i]->setHidden(hide);
  }
}

// One slot size serves all dots, the largest of the default dot and both pictures, so the row does
// not shift as the current page moves. Pictures smaller than 7 points still get a slot of 7.
Size PageControl::dotSize() const {
  Size s{kDot, kDot};
  for (auto& i : {dotImage_, currentImage_})
    if (i) s = {std::max(s.width, i->size().width), std::max(s.height, i->size().height)};
  return s;
}

Size PageControl::sizeForNumberOfPages(int pages) const {
  if (pages <= 0) return {0, kPageControlHeight};
  Size d = dotSize();
  // With the defaults, 5 pages take 5 * 7 + 4 * 9 = 71 points by 37.
  return {pages * d.width + (pages - 1) * margin_, std::max(kPageControlHeight, d.height)};
}

void PageControl::layoutSubviews() {
  Size d = dotSize();
  Rect b = bounds();
  // Centres the row: 3 default dots are 39 wide, so in bounds 100 wide starting at 0 they begin at
  // 30.5, 46.5 and 62.5. A picture smaller than its slot is centred in it.
  double x = b.midX() - sizeForNumberOfPages(pages_).width / 2;
  for (auto& dot : dots_) {
    Size s = dot->image() ? dot->image()->size() : Size{kDot, kDot};
    dot->setFrame({x + (d.width - s.width) / 2, b.midY() - s.height / 2, s.width, s.height});
    x += d.width + margin_;
  }
}

void PageControl::endTrackingWithTouch(const Touch* touch, const Event*) {
  if (!touch || !isTouchInside() || pages_ == 0) return;
  // A tap exactly on the middle counts as forward. On the first or last page the clamp gives back
  // the current page, and no event is sent.
  int page = touch->locationInView(this).x < bounds().midX() ? current_ - 1 : current_ + 1;
  page = std::clamp(page, 0, pages_ - 1);
  if (page == current_) return;
  current_ = page;
  // When deferred, the dots keep the old page until updateCurrentPageDisplay.
  if (!defers_) shown_ = current_;
  refreshDots();
  sendActionsForControlEvents(kControlEventValueChanged);
}

}  // namespace platform::ui
