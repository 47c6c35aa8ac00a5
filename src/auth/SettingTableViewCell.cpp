/*
 * Builds a settings row and places its parts by hand. The factory creates the badge view, arrow,
 * selection background and four hairlines once, and layoutSubviews positions them after the base
 * class has laid out its own labels. The row type acts in two places: applyRowType picks the
 * horizontal lines, and the layout picks the icon size.
 */
#include "auth/SettingTableViewCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

using namespace platform::ui;

std::shared_ptr<SettingTableViewCell> SettingTableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                                         const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<SettingTableViewCell>(style, reuseIdentifier);
  cell->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  cell->setBackgroundColor(Color::clearColor());
  cell->contentView()->setBackgroundColor(Color::colorWithWhiteAlpha(0.98, 1));
  // Some cell styles have no detail label, so it is styled only when present.
  if (auto detail = cell->detailTextLabel()) {
    detail->setFont(Font::systemFontOfSize(14));
    detail->setTextColor(Color::colorWithWhiteAlpha(0.5, 1));
    detail->setBackgroundColor(Color::clearColor());
  }
  cell->textLabel()->setFont(Font::boldSystemFontOfSize(16));
  cell->textLabel()->setBackgroundColor(Color::clearColor());
  cell->customImageView_ = ImageView::init();
  cell->contentView()->addSubview(cell->customImageView_);
  auto arrow = JXImageUtil::imageNamed(kArrowImage);
  cell->narrowImageView_ = ImageView::initWithImageHighlightedImage(arrow, arrow);
  cell->narrowImageView_->sizeToFit();
  cell->contentView()->addSubview(cell->narrowImageView_);
  auto selected = View::init();
  selected->setBackgroundColor(Color::colorWithWhiteAlpha(0.867, 1));
  cell->setSelectedBackgroundView(selected);
  cell->setupLines();
  return cell;
}

std::shared_ptr<Layer> SettingTableViewCell::genLine() {
  auto line = Layer::layer();
  line->setBackgroundColor(Color::colorWithWhiteAlpha(0.867, 1));
  return line;
}

void SettingTableViewCell::setupLines() {
  topLine_ = genLine();
  leftLine_ = genLine();
  bottomLine_ = genLine();
  rightLine_ = genLine();
  for (const auto& line : {topLine_, leftLine_, bottomLine_, rightLine_}) layer()->addSublayer(line);
}

// Type 0 shows only the top line, type 2 only the bottom one, types 1 and 3 both. Any other type
// leaves the lines as they were, so a reused cell keeps its earlier state. The side lines are not
// touched.
void SettingTableViewCell::applyRowType() {
  switch (rowType_) {
    case 0: topLine_->setHidden(false); bottomLine_->setHidden(true); break;
    case 1: topLine_->setHidden(false); bottomLine_->setHidden(false); break;
    case 2: topLine_->setHidden(true); bottomLine_->setHidden(false); break;
    case 3: topLine_->setHidden(false); bottomLine_->setHidden(false); break;
    default: break;
  }
}

// The old view leaves the row before the new one enters; null just removes the badge. The new view
// gets its frame in layoutSubviews, hence the layout request.
void SettingTableViewCell::setCustomImageView(std::shared_ptr<ImageView> view) {
  if (customImageView_) customImageView_->removeFromSuperview();
  customImageView_ = std::move(view);
  if (customImageView_) contentView()->addSubview(customImageView_);
  setNeedsLayout();
}

// Expects the full row frame: x 0 and width 320 become x 7 and width 306. Passing the cell's own
// frame back would inset it a second time.
void SettingTableViewCell::setFrame(const Rect& frame) {
  TableViewCell::setFrame({frame.minX() + kInset, frame.minY(), frame.width() - 2 * kInset, frame.height()});
}

void SettingTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const Rect b = bounds();
  // The four lines are created together, so testing one covers a layout pass that comes before
  // setupLines.
  if (topLine_) {
    topLine_->setFrame({0, 0, b.width(), 0.5});
    leftLine_->setFrame({0, 0, 0.5, b.height()});
    bottomLine_->setFrame({0, b.height() - 0.5, b.width(), 0.5});
    rightLine_->setFrame({b.width() - 0.5, 0, 0.5, b.height()});
  }
  const Rect content = contentView()->bounds();
  const Size a = narrowImageView_->frame().size;
  // The arrow keeps the size it got from sizeToFit, starts 15 points before the content's right
  // edge and is centred vertically.
  narrowImageView_->setFrame({content.width() - 15, (content.height() - a.height) / 2, a.width, a.height});
  if (auto image = imageView(); image && image->image())
    image->setFrame(rowType_ == 5 ? Rect{10, 9, 30, 30} : Rect{10, 9, 24, 21});
  auto title = textLabel();
  const Rect t = title->frame();
  title->setFrame({t.minX(), (content.height() - t.height()) / 2, t.width(), t.height()});
  // Placed after the title because it starts 3 points past the title's right edge. A badge without
  // an image is hidden, and one whose image is set later appears at the next layout pass.
  if (customImageView_) {
    const bool shown = customImageView_->image() != nullptr;
    customImageView_->setHidden(!shown);
    if (shown) customImageView_->setFrame({title->frame().maxX() + 3, 9, 37, 20});
  }
}
