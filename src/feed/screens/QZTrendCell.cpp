/*
 * Builds a table row with a one-point line along its bottom edge and a single vertically centred
 * label. The style-and-identifier factory adds the line and styles the label once, and
 * initWithFrame goes through it too. Each layout pass then places both from the content view's
 * current bounds.
 */
#include "feed/screens/QZTrendCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform::ui;

std::shared_ptr<QZTrendCell> QZTrendCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                       const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<QZTrendCell>(style, reuseIdentifier);
  cell->addSeperator();
  return cell;
}

std::shared_ptr<QZTrendCell> QZTrendCell::initWithFrame(const Rect& frame) {
  auto cell = initWithStyleReuseIdentifier(TableViewCellStyle::Default, "");
  cell->setFrame(frame);
  return cell;
}

void QZTrendCell::addSeperator() {
  std::shared_ptr<Image> image = JXImageUtil::imageNamed(kSeperatorImageName);
  if (image) {
    const Size s = image->size();
    // Caps of half the size leave the middle of the image to stretch: a 10 by 4 image gets caps of
    // 5 and 2. Without an image the view is still added, just empty.
    image = image->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(s.width / 2),
                                                                static_cast<int>(s.height / 2));
  }
  seperator_ = ImageView::initWithImage(image);
  contentView()->addSubview(seperator_);
  textLabel()->setTextColor(Color(31 / 255.0, 31 / 255.0, 31 / 255.0, 1));
  textLabel()->setBackgroundColor(Color::clearColor());
  textLabel()->setFont(Font::systemFontOfSize(16));
}

void QZTrendCell::layoutSubviews() {
  QZTableViewCell::layoutSubviews();
  const Rect content = contentView()->bounds();
  if (seperator_) seperator_->setFrame({0, content.height() - 1, content.width(), 1});
  auto label = textLabel();
  label->sizeToFit();
  const double h = label->frame().height();
  // Only the height from sizeToFit is kept. The width comes from the row, so at 320 the label runs
  // from 14 to 310 and longer text cannot spill over.
  label->setFrame({14, (content.height() - h) / 2, content.width() - 24, h});
}
