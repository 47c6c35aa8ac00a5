/*
 * Gives a table cell its fixed look once, when it is made, and shifts the platform's own parts at
 * each layout. Colours, fonts and the two lines are set up at creation and are not touched again;
 * only the text, detail and selection frames are worked out anew.
 */
#include "dazarur_common/Classes/Views/JXBlueStyleCell.h"

#include "dazarur_common/Classes/View/UIImage+JX.h"
#include "platform/ui/Screen.h"

using namespace platform::ui;

namespace {
Color blueStyleCellRgb(int r, int g, int b) { return Color(r / 255.0, g / 255.0, b / 255.0, 1); }
}  // namespace

std::shared_ptr<JXBlueStyleCell> JXBlueStyleCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                               const std::string& reuseIdentifier) {
  auto cell = makeCell<JXBlueStyleCell>(style, reuseIdentifier);
  cell->setUp();
  return cell;
}

void JXBlueStyleCell::setUp() {
  setBackgroundColor(Color::clearColor());
  const Color blue = blueStyleCellRgb(6, 163, 236);
  auto text = textLabel();
  text->setFont(Font::systemFontOfSize(16));
  text->setTextColor(blue);
  text->setHighlightedTextColor(blue);
  text->setBackgroundColor(Color::clearColor());
  // Not every cell style has a detail label, so it is tested here and again in the layout.
  if (auto detail = detailTextLabel()) {
    detail->setFont(Font::systemFontOfSize(14));
    detail->setTextColor(blue);
    detail->setHighlightedTextColor(blue);
    detail->setBackgroundColor(Color::clearColor());
  }
  setAccessoryType(TableViewCellAccessoryType::None);
  auto selected = View::init();
  selected->setBackgroundColor(blueStyleCellRgb(229, 229, 229));
  setSelectedBackgroundView(selected);
  // The screen width is read once, so the lines do not follow a later change. The lower line ends
  // at 60, which suits rows of that height.
  double w = Screen::mainScreen().bounds().width();
  topLineImageView_ = ImageView::initWithFrame({0, 10, w, 1});
  topLineImageView_->setImage(UIImage_JX::imageWithColor(Color::whiteColor()));
  bottomLineImageView_ = ImageView::initWithFrame({0, 59, w, 1});
  bottomLineImageView_->setImage(UIImage_JX::imageWithColor(blueStyleCellRgb(204, 204, 204)));
  contentView()->addSubview(topLineImageView_);
  contentView()->addSubview(bottomLineImageView_);
}

void JXBlueStyleCell::layoutSubviews() {
  // Must run first: the shifts below are added to the frames it leaves.
  TableViewCell::layoutSubviews();
  auto text = textLabel();
  if (!text->text().empty()) {
    Rect f = text->frame();
    text->setFrame({15, f.y() + 5, f.width(), f.height()});
  }
  if (auto detail = detailTextLabel(); detail && !detail->text().empty()) {
    Rect f = detail->frame();
    // Right-aligned with a margin of 15: in a cell 320 wide, a label of 60 starts at 245 and ends
    // at 305.
    detail->setFrame({bounds().width() - f.width() - 15, f.y() + 5, f.width(), f.height()});
  }
  if (auto sel = selectedBackgroundView()) {
    Rect f = sel->frame();
    // Starts the grey just below the top line, which covers 10 to 11; a height of 60 becomes 49.
    sel->setFrame({f.x(), f.y() + 11, f.width(), f.height() - 11});
  }
}
