/*
 * Builds a table row whose content view holds a label and a spinner. Layout and text alignment
 * both depend on whether the spinner is running: while it runs, the pair is centred as a group
 * with left-aligned text; otherwise the label fills the row and centres its own text.
 */
#include "dazarur_common/Classes/Views/QZLoadingCell.h"

#include "platform/ui/Text.h"

using namespace platform::ui;

namespace {
constexpr double kLoadingCellGap = 5;
}

std::shared_ptr<QZLoadingContentImplView> QZLoadingContentImplView::initWithFrameCell(
    const Rect& frame, const std::shared_ptr<QZLoadingCell>& cell) {
  auto v = std::make_shared<QZLoadingContentImplView>();
  v->setFrame(frame);
  // The cell owns this view, so the way back is a weak reference; a strong one would keep both
  // alive forever.
  v->cell_ = cell;
  v->textLabel_ = Label::initWithFrame({});
  v->textLabel_->setBackgroundColor(Color::clearColor());
  v->textLabel_->setTextColor(Color(0.195, 0.309, 0.52, 1));
  v->textLabel_->setHighlightedTextColor(Color::whiteColor());
  v->textLabel_->setFont(Font::systemFontOfSize(14));
  v->textLabel_->setLineBreakMode(LineBreakMode::TruncateTail);
  v->addSubview(v->textLabel_);
  v->activityView_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::White);
  v->addSubview(v->activityView_);
  return v;
}

void QZLoadingContentImplView::layoutSubviews() {
  Rect b = bounds();
  double W = b.width(), H = b.height();
  double start = 0;
  if (activityView_->isAnimating()) {
    Size s = activityView_->frame().size;
    // The text is measured against the width left beside the spinner and gap, so a long text is
    // not counted as wider than its room.
    Size t = TextMeasurer::sizeWithFontConstrainedToSize(textLabel_->text(), textLabel_->font(),
                                                         {W - (s.width + kLoadingCellGap), H});
    // With a row 320 wide, text 95 and a spinner 20, a = (320 - 95 - 20 - 5) / 2 = 100, and the
    // label starts at 100 + 20 + 5 = 125.
    double a = (W - t.width - s.width - kLoadingCellGap) / 2;
    activityView_->setFrame({a, (H - s.height) / 2, s.width, s.height});
    start = a + s.width + kLoadingCellGap;
  }
  textLabel_->setFrame({start, 0, W - start, H});
}

std::shared_ptr<QZLoadingCell> QZLoadingCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                           const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<QZLoadingCell>(style, reuseIdentifier);
  cell->loadingContentImplView_ = QZLoadingContentImplView::initWithFrameCell({}, cell);
  cell->loadingContentImplView_->setBackgroundColor(Color(218 / 255.0, 221 / 255.0, 224 / 255.0, 1));
  cell->contentView()->addSubview(cell->loadingContentImplView_);
  return cell;
}

void QZLoadingCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  Size s = contentView()->bounds().size;
  loadingContentImplView_->setFrame({0, 0, s.width, s.height});
}

void QZLoadingCell::toggleActivityAnimation(bool animate) {
  auto spinner = loadingContentImplView_->activityView();
  if (animate == spinner->isAnimating()) return;
  if (animate) spinner->startAnimating();
  else spinner->stopAnimating();
  loadingContentImplView_->textLabel()->setTextAlignment(animate ? TextAlignment::Left : TextAlignment::Center);
  // Requested after the spinner has changed state, because layout asks isAnimating.
  loadingContentImplView_->setNeedsLayout();
}

void QZLoadingCell::setLoadingText(const std::string& text) {
  auto label = loadingContentImplView_->textLabel();
  // Set here too, because toggleActivityAnimation returns early when the state is unchanged and so
  // never aligns a row that was not yet toggled.
  label->setTextAlignment(loadingContentImplView_->activityView()->isAnimating() ? TextAlignment::Left
                                                                                 : TextAlignment::Center);
  label->setText(text);
}
