/*
 * Gives list rows a common look: colours, fonts, a custom arrow, a selection background and a thin
 * separator. setUpCell goes through the overridden setters for selection and accessory, so later
 * calls to those setters keep the same look. The separator is created once there and moved by
 * layoutSubviews, where jxCellStyle_ picks its position.
 */
#include "contacts/JXCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::TableViewCellAccessoryType;
using platform::ui::TableViewCellSelectionStyle;
using platform::ui::TableViewCellStyle;
using UIColor_QZAddition::colorWithRGB;

JXCell::JXCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<JXCell> JXCell::initWithStyleReuseIdentifier(TableViewCellStyle style, const std::string& reuseIdentifier) {
  return makeJXCell<JXCell>(style, reuseIdentifier, kLineAtBottom);
}

std::shared_ptr<JXCell> JXCell::initWithStyleReuseIdentifierJxCellStyle(TableViewCellStyle style,
                                                                        const std::string& reuseIdentifier,
                                                                        int jxCellStyle) {
  return makeJXCell<JXCell>(style, reuseIdentifier, jxCellStyle);
}

// Reads jxCellStyle_, so the style has to be set before this runs. The common look is applied
// first and the two style checks at the end override parts of it; moved up, their colours would be
// overwritten.
void JXCell::setUpCell() {
  setBackgroundColor(colorWithRGB(0xFAFAFA));
  setSelectionStyle(TableViewCellSelectionStyle::Default);
  setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
  auto title = textLabel();
  title->setFont(Font::systemFontOfSize(16));
  title->setTextColor(Color::blackColor());
  title->setHighlightedTextColor(Color::blackColor());
  title->setBackgroundColor(Color::clearColor());
  if (auto detail = detailTextLabel()) {
    detail->setFont(Font::systemFontOfSize(14));
    detail->setTextColor(Color::blackColor());
    detail->setHighlightedTextColor(Color::blackColor());
    detail->setBackgroundColor(Color::clearColor());
  }
  separateLineImageView_ = platform::ui::ImageView::init();
  separateLineImageView_->setBackgroundColor(colorWithRGB(0xDDDDDD));
  contentView()->addSubview(separateLineImageView_);
  if (jxCellStyle_ == kLineAtTop) setBackgroundColor(colorWithRGB(0xF8F8F8));
  if (jxCellStyle_ == kLineInset) {
    title->setTextColor(colorWithRGB(0x2E343D));
    setBackgroundColor(Color::whiteColor());
  }
}

// Every style but None gets the same grey background view, so the styles differ here only in what
// the base class makes of them. None removes the view.
void JXCell::setSelectionStyle(TableViewCellSelectionStyle style) {
  TableViewCell::setSelectionStyle(style);
  if (style == TableViewCellSelectionStyle::None) {
    setSelectedBackgroundView(nullptr);
    return;
  }
  auto selected = platform::ui::View::init();
  selected->setBackgroundColor(colorWithRGB(0xDDDDDD));
  setSelectedBackgroundView(selected);
}

// The disclosure arrow is drawn by an accessory view with its own image, and the base class keeps
// the type it had before. Any other type goes to the base class, and the arrow view is removed so
// that it does not stay in place of the standard accessory.
void JXCell::setAccessoryType(TableViewCellAccessoryType type) {
  if (type != TableViewCellAccessoryType::DisclosureIndicator) {
    TableViewCell::setAccessoryType(type);
    setAccessoryView(nullptr);
    return;
  }
  auto arrow = JXImageUtil::imageNamed(kArrowImage);
  auto view = platform::ui::ImageView::initWithImageHighlightedImage(arrow, arrow);
  view->sizeToFit();
  setAccessoryView(view);
}

void JXCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // Runs after the base layout, whose label sizes are kept; only the horizontal positions change
  // here, and only for labels with text.
  const auto bounds = this->bounds();
  const double screenWidth = platform::ui::Screen::mainScreen().bounds().width();
  auto title = textLabel();
  if (!title->text().empty()) {
    auto f = title->frame();
    f.origin.x = 15;
    title->setFrame(f);
  }
  if (auto detail = detailTextLabel(); detail && !detail->text().empty()) {
    auto f = detail->frame();
    // Measured against the whole row, as the arrow sits outside the content.
    double right = bounds.width() - 15;
    // Comes down to the content width minus separateLineSpace_. With a content width of 290 and a
    // space of 10 the right edge is 280, so a label 80 wide starts at 200.
    if (accessoryView()) right = contentView()->bounds().width() - 15 + (15 - separateLineSpace_);
    f.origin.x = right - f.size.width;
    detail->setFrame(f);
  }
  // The three named styles use fixed positions and do not follow the row height: the inset line at
  // 43.5 with a thickness of 0.5 ends at 44, the bottom edge of a row 44 high. They take the
  // screen width even when they start at 15 or 63, so they run past the right edge of a row as
  // wide as the screen.
  switch (jxCellStyle_) {
    case kLineUnderAvatar: separateLineImageView_->setFrame({63, 48, screenWidth, 0.5}); break;
    case kLineAtTop: separateLineImageView_->setFrame({0, 0, screenWidth, 0.5}); break;
    case kLineInset: separateLineImageView_->setFrame({15, 43.5, screenWidth, 0.5}); break;
    default:
      // Follows the row's own size: in a row 60 high and 320 wide with a space of 10, the line
      // lies at y 59 and is 310 wide, ending at the right edge.
      separateLineImageView_->setFrame(
          {separateLineSpace_, bounds.height() - 1, bounds.width() - separateLineSpace_, 0.5});
  }
}
