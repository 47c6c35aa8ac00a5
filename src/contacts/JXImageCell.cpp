/*
 * Builds a table row whose arrow turns over as the row folds and expands. Cells must come from the
 * factory: it creates arrow_, which setExpand, layoutSubviews and the inline accessors all
 * dereference.
 */
#include "contacts/JXImageCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "platform/ui/Label.h"

#include <cmath>

std::shared_ptr<JXImageCell> JXImageCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                       const std::string& reuseIdentifier) {
  auto cell = makeJXCell<JXImageCell>(style, reuseIdentifier, kLineAtBottom);
  cell->setUpArrow();
  return cell;
}

void JXImageCell::setUpArrow() {
  arrow_ = platform::ui::ImageView::initWithImage(JXImageUtil::imageNamed(kExpandImage));
  arrow_->setTag(kArrowTag);
  // Pointing down-right means folded.
  arrow_->setTransform(platform::ui::AffineTransform::makeRotation(M_PI / 2));
  // Rows start without a visible arrow; setExpandViewHidden(false) brings it out.
  arrow_->setHidden(true);
  contentView()->addSubview(arrow_);
  auto selected = platform::ui::View::init();
  selected->setBackgroundColor(platform::ui::Color::whiteColor());
  setSelectedBackgroundView(selected);
}

void JXImageCell::setExpand(bool expand) {
  // The default false matches the folded rotation given in setUpArrow, so an unchanged value needs
  // no new transform.
  if (expand == expand_) return;
  expand_ = expand;
  arrow_->setTransform(platform::ui::AffineTransform::makeRotation(expand ? -M_PI / 2 : M_PI / 2));
}

void JXImageCell::layoutSubviews() {
  JXCell::layoutSubviews();
  const auto b = contentView()->bounds();
  auto image = imageView();
  double titleX = 15;
  if (image->image()) {
    auto f = image->frame();
    f.origin.x = 15;
    image->setFrame(f);
    // An image 40 wide puts the title at 15 + 40 + 7 = 62; without an image it starts at 15.
    titleX = f.maxX() + 7;
  }
  auto title = textLabel();
  auto tf = title->frame();
  tf.origin.x = titleX;
  title->setFrame(tf);
  // The frame of a rotated view is its bounding box; place it by centre.
  arrow_->setBounds({0, 0, 10, 6});
  arrow_->setCenter({b.width() - 22 + 5, b.height() / 2});
}
