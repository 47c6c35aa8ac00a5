#pragma once
// One dot per page, the current one brighter. The dots are image-view
// subviews (7 wide, every 16 points by default) so that code may restyle
// them; a tap on the left or right half moves one page and sends
// value-changed.
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"

namespace platform::ui {

class PageControl : public Control {
 public:
  static std::shared_ptr<PageControl> init() { return initWithFrame({}); }
  static std::shared_ptr<PageControl> initWithFrame(const Rect& frame);
  PageControl();

  int numberOfPages() const { return pages_; }
  // Negative counts are taken as 0; the current page stays within them.
  void setNumberOfPages(int n);
  int currentPage() const { return current_; }
  // Clamped to the pages.
  void setCurrentPage(int page);
  // One page (or none): the dots are not shown; the view keeps its own
  // hidden flag for its owner.
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool h);
  // A tap then changes the page but not the dots until
  // updateCurrentPageDisplay.
  bool defersCurrentPageDisplay() const { return defers_; }
  void setDefersCurrentPageDisplay(bool d) { defers_ = d; }
  void updateCurrentPageDisplay();

  const std::optional<Color>& pageIndicatorTintColor() const { return dotTint_; }
  void setPageIndicatorTintColor(std::optional<Color> c);
  const std::optional<Color>& currentPageIndicatorTintColor() const { return currentTint_; }
  void setCurrentPageIndicatorTintColor(std::optional<Color> c);
  // Pictures in place of the tinted dots.
  const std::shared_ptr<Image>& pageIndicatorImage() const { return dotImage_; }
  void setPageIndicatorImage(std::shared_ptr<Image> i);
  const std::shared_ptr<Image>& currentPageIndicatorImage() const { return currentImage_; }
  void setCurrentPageIndicatorImage(std::shared_ptr<Image> i);
  // The room between two dots (9 by default).
  double indicatorMargin() const { return margin_; }
  void setIndicatorMargin(double m);

  // The dots, first page first.
  const std::vector<std::shared_ptr<ImageView>>& dots() const { return dots_; }
  Size sizeForNumberOfPages(int pages) const;
  Size sizeThatFits(Size size) const override { return sizeForNumberOfPages(pages_); }
  void layoutSubviews() override;

 protected:
  void endTrackingWithTouch(const Touch* touch, const Event* event) override;

 private:
  Size dotSize() const;
  // Images and visibility of the dots; run when the state changes (not in
  // layout), so code restyling the dots after a change keeps its pictures.
  void refreshDots();
  void drawTintedDots();

  int pages_ = 0;
  int current_ = 0;
  int shown_ = 0;  // the page the dots show
  bool hidesForSinglePage_ = false;
  bool defers_ = false;
  std::optional<Color> dotTint_, currentTint_;
  std::shared_ptr<Image> dotImage_, currentImage_;
  // The tinted dots, drawn when a tint changes.
  std::shared_ptr<Image> tintedDot_, tintedCurrentDot_;
  double margin_ = 9;
  std::vector<std::shared_ptr<ImageView>> dots_;
};

}  // namespace platform::ui
