/*
 * Builds and draws a row with an icon at the left, a title in the middle and an arrow at the
 * right. The factory creates the subviews once through setUpView, layoutSubviews places them
 * whenever the size changes, and drawRect paints the background and bottom line beneath them.
 */
#include "contacts/JXContactContentTopViewCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "platform/ui/GraphicsContext.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::GraphicsContext;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellStyle;
using platform::ui::View;
using platform::ui::kAutoresizingFlexibleHeight;
using platform::ui::kAutoresizingFlexibleWidth;
using UIColor_QZAddition::colorWithRGB;

JXContactContentTopViewCell::JXContactContentTopViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<JXContactContentTopViewCell> JXContactContentTopViewCell::initWithStyleReuseIdentifier(
    TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<JXContactContentTopViewCell>(style, reuseIdentifier);
  // The subviews are made here and not in the constructor, so a cell constructed directly has none
  // and layoutSubviews would dereference null pointers.
  cell->setUpView();
  return cell;
}

void JXContactContentTopViewCell::setUpView() {
  // Cell and content view are clear so that the fill and line painted by drawRect show through.
  setBackgroundColor(Color::clearColor());
  contentView()->setBackgroundColor(Color::clearColor());
  auto selected = View::init();
  selected->setBackgroundColor(colorWithRGB(0xDDDDDD));
  selected->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  setSelectedBackgroundView(selected);
  avatarImageView_ = ImageView::init();
  contentView()->addSubview(avatarImageView_);
  discoveryLabel_ = Label::init();
  discoveryLabel_->setFont(Font::systemFontOfSize(16));
  discoveryLabel_->setBackgroundColor(Color::clearColor());
  contentView()->addSubview(discoveryLabel_);
  accessoryImageView_ = ImageView::initWithImage(JXImageUtil::imageNamed(kArrowImage));
  contentView()->addSubview(accessoryImageView_);
}

void JXContactContentTopViewCell::layoutSubviews() {
  // The base layout runs first because the frames below depend on the content view's bounds.
  TableViewCell::layoutSubviews();
  const Rect b = contentView()->bounds();
  avatarImageView_->setFrame({10, (b.height() - 35) / 2, 35, 35});
  // The height comes from the image, or 13 without one. In a 320 by 50 content view the icon spans
  // x 10 to 45, the arrow starts at 320 - 13 - 7.5 = 299.5, and the title starts at 55 with width
  // 299.5 - 13 - 55 = 231.5.
  const double arrowH = accessoryImageView_->image() ? accessoryImageView_->image()->size().height : 13;
  const Rect arrow{b.width() - 13 - 7.5, (b.height() - arrowH) / 2, 7.5, arrowH};
  accessoryImageView_->setFrame(arrow);
  const double x = avatarImageView_->frame().maxX() + 10;
  // In a very narrow cell the difference goes negative; the floor of 0 keeps the frame valid.
  discoveryLabel_->setFrame({x, 0, std::max(0.0, arrow.minX() - 13 - x), b.height()});
}

void JXContactContentTopViewCell::drawRect(GraphicsContext& g, const Rect& rect) {
  g.setFillColor(colorWithRGB(0xFAFAFA));
  g.fillRect(rect);
  g.setStrokeColor(colorWithRGB(0xDDDDDD));
  g.setLineWidth(1);
  // A stroke is centred on its path, so half a point up keeps the 1 point line inside the row: at
  // height 50 it covers y 49 to 50.
  g.moveToPoint(0, bounds().height() - 0.5);
  g.addLineToPoint(bounds().width(), bounds().height() - 0.5);
  g.strokePath();
}
