/*
 * Builds and lays out a table row whose name, value and arrow sit inside one background box. The
 * factory creates the subviews, and the setters and layout use them without a null check, so a
 * cell has to come from the factory. Highlighting is passed on to the box and the arrow, while
 * frames are worked out again on each layout pass from the row's current width.
 */
#include "auth/ProfileViewCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"

using namespace platform::ui;

std::shared_ptr<ProfileViewCell> ProfileViewCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                               const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<ProfileViewCell>(style, reuseIdentifier);
  cell->setBackgroundColor(Color::clearColor());
  cell->contentView()->setBackgroundColor(Color::clearColor());
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  cell->pBackgroundView_ = QZProfileCellBackgroundView::initWithFrame({10, 0, 300, 50});
  cell->contentView()->addSubview(cell->pBackgroundView_);
  cell->mainLabel_ = Label::init();
  cell->mainLabel_->setFont(Font::boldSystemFontOfSize(16));
  cell->mainLabel_->setBackgroundColor(Color::clearColor());
  cell->infoLabel_ = Label::init();
  cell->infoLabel_->setFont(Font::systemFontOfSize(16));
  cell->infoLabel_->setTextColor(UIColor_QZAddition::colorWithRGB(0x6D6D6D));
  cell->infoLabel_->setBackgroundColor(Color::clearColor());
  cell->narrowImageView_ = ImageView::initWithImageHighlightedImage(JXImageUtil::imageNamed(kArrowImage),
                                                                   JXImageUtil::imageNamed(kArrowHighlightedImage));
  // Fixes the arrow's size here; layoutSubviews reads that size and changes only the position.
  cell->narrowImageView_->sizeToFit();
  for (const auto& v : {std::static_pointer_cast<View>(cell->mainLabel_), std::static_pointer_cast<View>(cell->infoLabel_),
                        std::static_pointer_cast<View>(cell->narrowImageView_)})
    cell->pBackgroundView_->addSubview(v);
  return cell;
}

void ProfileViewCell::setLayout(unsigned layout) {
  layout_ = layout;
  infoLabel_->setTextAlignment(layout == 0 ? TextAlignment::Left : TextAlignment::Right);
}

void ProfileViewCell::setCellPlace(unsigned place) {
  cellPlace_ = place;
  pBackgroundView_->setCellPlace(place);
}

void ProfileViewCell::setHideNarrow(bool hide) { narrowImageView_->setHidden(hide); }

void ProfileViewCell::setHighlightedAnimated(bool highlighted, bool animated) {
  TableViewCell::setHighlightedAnimated(highlighted, animated);
  pBackgroundView_->setHighlighted(highlighted);
  narrowImageView_->setHighlighted(highlighted);
}

// The caller's animation choice is not used: the base class is told to animate either way.
void ProfileViewCell::setSelectedAnimated(bool selected, bool) { TableViewCell::setSelectedAnimated(selected, true); }

void ProfileViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const Rect b = bounds();
  pBackgroundView_->setFrame({10, 0, std::max(0.0, b.width() - 20), 50});
  const Rect box = pBackgroundView_->bounds();
  // Fitting first gives the name's real width, from which the value's start follows, and both
  // heights for centring.
  mainLabel_->sizeToFit();
  infoLabel_->sizeToFit();
  const Size m = mainLabel_->frame().size, i = infoLabel_->frame().size;
  mainLabel_->setFrame({10, (box.height() - m.height) / 2, m.width, m.height});
  const double infoX = mainLabel_->frame().maxX() + 10;
  // The value fills the space left rather than its fitted width, which gives right alignment room
  // to work. In a 320-point row the box is 300; a name 60 wide ends at 70, so the value runs from
  // 80 to 280 and the arrow starts at 287. Hiding the arrow doesn't widen it.
  infoLabel_->setFrame({infoX, (box.height() - i.height) / 2, std::max(0.0, box.width() - mainLabel_->frame().maxX() - 30),
                        i.height});
  const Size a = narrowImageView_->frame().size;
  narrowImageView_->setFrame({box.width() - 13, (box.height() - a.height) / 2, a.width, a.height});
}
