/*
 * Builds and lays out a list row with an icon, a name and an arrow. The subviews are made once in
 * the factory, and layoutSubviews places them from the current bounds each time. Selection is
 * passed on by hand to the label and the arrow, so both switch to their highlighted look together.
 */
#include "web/QZAppViewCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIView+Blur.h"
#include "platform/ui/Label.h"

using namespace platform::ui;

std::shared_ptr<QZAppViewCell> QZAppViewCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                           const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<QZAppViewCell>(style, reuseIdentifier);
  UIView_Blur::addBorderAtPosition(cell, UIView_Blur::kBorderPositionBottom);
  cell->iconImageView_ = QZImageView::initWithFrame({0, 0, kIconSide, kIconSide});
  cell->iconImageView_->setBackgroundColor(Color::clearColor());
  // The default icon stands in until the owner of the row sets another; reset brings it back, so
  // that a reused row does not show the previous application's icon.
  cell->iconImageView_->setImage(JXImageUtil::imageNamed(kDefaultIcon));
  cell->narrowImageView_ = ImageView::initWithImage(JXImageUtil::imageNamed(kArrowImage));
  cell->narrowImageView_->setHighlightedImage(JXImageUtil::imageNamed(kArrowHighlightedImage));
  if (auto label = cell->textLabel()) label->setHighlightedTextColor(Color::whiteColor());
  cell->contentView()->addSubview(cell->iconImageView_);
  cell->contentView()->addSubview(cell->narrowImageView_);
  return cell;
}

void QZAppViewCell::reset() { iconImageView_->setImage(JXImageUtil::imageNamed(kDefaultIcon)); }

void QZAppViewCell::layoutSubviews() {
  // The base class lays out first; the frames set below must come after it to have the last word
  // on the text label.
  TableViewCell::layoutSubviews();
  const Rect b = bounds();
  // The arrow keeps its present size and is only moved, to end 13 points before the right edge.
  const Size arrow = narrowImageView_->frame().size;
  narrowImageView_->setFrame({b.width() - 13 - arrow.width, (b.height() - arrow.height) / 2, arrow.width, arrow.height});
  // Centres the icon: a 60-point row gives (60 - 48) / 2 = 6. The label shares this top and
  // height, starting at 10 + 48 + 5 = 63.
  const double top = (b.height() - kIconSide) / 2;
  iconImageView_->setFrame({10, top, kIconSide, kIconSide});
  iconImageView_->setBackgroundColor(Color::clearColor());
  if (auto label = textLabel()) {
    label->setBackgroundColor(Color::clearColor());
    label->setFrame({10 + kIconSide + 5, top, 195, kIconSide});
  }
}

void QZAppViewCell::setSelectedAnimated(bool selected, bool animated) {
  TableViewCell::setSelectedAnimated(selected, animated);
  if (auto label = textLabel()) label->setHighlighted(selected);
  narrowImageView_->setHighlighted(selected);
}
