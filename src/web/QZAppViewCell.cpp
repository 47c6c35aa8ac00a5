#include "web/QZAppViewCell.h"

std::shared_ptr<QZAppViewCell> QZAppViewCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                           const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<QZAppViewCell>(style, reuseIdentifier);
  cell->iconImageView_ = platform::ui::ImageView::initWithFrame({});
  cell->contentView()->addSubview(cell->iconImageView_);
  return cell;
}

void QZAppViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double h = contentView()->bounds().height();
  iconImageView_->setFrame({10, (h - kIconSide) / 2, kIconSide, kIconSide});
  // The name starts right of the icon.
  if (auto label = textLabel()) {
    const double x = 10 + kIconSide + 10;
    label->setFrame({x, 0, contentView()->bounds().width() - x - 10, h});
  }
}
