/*
 * Builds and lays out one album row. The factory creates the two labels, the table's data source
 * sets their text, and each layout pass measures that text to put the count right behind the name.
 */
#include "media/QZImagePickerGroupCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Text.h"

#include <algorithm>

std::shared_ptr<QZImagePickerGroupCell> QZImagePickerGroupCell::initWithStyleReuseIdentifier(
    platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = platform::ui::TableViewCell::makeCell<QZImagePickerGroupCell>(style, reuseIdentifier);
  // Selection and layout use the labels without a null check, so they must exist before the cell
  // is handed out.
  cell->setup();
  return cell;
}

void QZImagePickerGroupCell::setup() {
  using namespace platform::ui;
  titleLabel_ = Label::init();
  titleLabel_->setFont(Font::boldSystemFontOfSize(17));
  titleLabel_->setTextColor(Color::blackColor());
  titleLabel_->setHighlightedTextColor(Color::whiteColor());
  titleLabel_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleRightMargin);
  contentView()->addSubview(titleLabel_);
  countLabel_ = Label::init();
  countLabel_->setFont(Font::systemFontOfSize(17));
  countLabel_->setTextColor(Color::colorWithWhiteAlpha(0.498, 1));
  countLabel_->setHighlightedTextColor(Color::whiteColor());
  countLabel_->setAutoresizingMask(kAutoresizingFlexibleLeftMargin);
  contentView()->addSubview(countLabel_);
}

void QZImagePickerGroupCell::setSelectedAnimated(bool selected, bool animated) {
  TableViewCell::setSelectedAnimated(selected, animated);
  // Switches both labels to the white highlighted colour given in setup().
  titleLabel_->setHighlighted(selected);
  countLabel_->setHighlighted(selected);
}

void QZImagePickerGroupCell::layoutSubviews() {
  using namespace platform::ui;
  TableViewCell::layoutSubviews();
  // One point stays free at the bottom: a content view 56 high gives a poster 55 points square.
  const double h = contentView()->bounds().height() - 1;
  const double w = contentView()->bounds().width() - 20;
  Size title = TextMeasurer::sizeWithFontForWidthLineBreakMode(titleLabel_->text(), titleLabel_->font(), w,
                                                              LineBreakMode::TruncateTail);
  Size count = TextMeasurer::sizeWithFontForWidthLineBreakMode(countLabel_->text(), countLabel_->font(), w,
                                                              LineBreakMode::TruncateTail);
  // The poster fills a square as high as the row.
  auto poster = imageView();
  poster->setContentMode(ContentMode::ScaleAspectFill);
  poster->setClipsToBounds(true);
  poster->setFrame({poster->frame().x(), 0, h, h});
  const double x = poster->frame().x() + h + 10;
  // The count keeps its full width and the name gives way. With w 300, a count of 40 and a name of
  // 280, the sum of 330 is too much, so the name gets 250; a name of 100 stays 100.
  double titleWidth = title.width + count.width + 10 > w ? w - count.width - 10 : title.width;
  // A count wider than w - 10 would make the name's width negative, so it stops at 0.
  titleLabel_->setFrame({x, 0, std::max(0.0, titleWidth), h});
  countLabel_->setFrame({x + titleWidth + 10, 0, count.width, h});
}
