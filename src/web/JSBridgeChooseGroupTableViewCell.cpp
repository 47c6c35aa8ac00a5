#include "web/JSBridgeChooseGroupTableViewCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"

std::shared_ptr<JSBridgeChooseGroupTableViewCell> JSBridgeChooseGroupTableViewCell::initWithStyleReuseIdentifier(
    platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<JSBridgeChooseGroupTableViewCell>(style, reuseIdentifier);
  cell->build();
  return cell;
}

void JSBridgeChooseGroupTableViewCell::build() {
  selectStateView_ = JXSelectStateView::initWithFrame({});
  contentView()->addSubview(selectStateView_);
  groupLabelOne_ = platform::ui::Label::init();
  groupLabelOne_->setFont(platform::ui::Font::systemFontOfSize(17));
  contentView()->addSubview(groupLabelOne_);
  countLabel_ = platform::ui::Label::init();
  countLabel_->setFont(platform::ui::Font::systemFontOfSize(14));
  countLabel_->setTextColor(UIColor_QZAddition::colorWithRGB(0x7A7A7A));
  contentView()->addSubview(countLabel_);
  arrow_ = platform::ui::ImageView::initWithImage(JXImageUtil::imageNamed(kArrowImage));
  contentView()->addSubview(arrow_);
  childButton_ = platform::ui::Button::buttonWithType(platform::ui::ButtonType::Custom);
  std::weak_ptr<JSBridgeChooseGroupTableViewCell> weak =
      std::static_pointer_cast<JSBridgeChooseGroupTableViewCell>(shared_from_this());
  childButton_->addActionForControlEvents(
      childButton_, [weak](platform::ui::Control&) {
        auto self = weak.lock();
        if (auto d = self ? self->delegate() : nullptr) d->childGroupButtonClickedMessage(*self);
      },
      platform::ui::kControlEventTouchUpInside, "childGroupButtonClicked:");
  contentView()->addSubview(childButton_);
}

void JSBridgeChooseGroupTableViewCell::setCheckedAnimated(bool checked, bool animated) {
  checked_ = checked;
  selectStateView_->setSelectedAnimated(checked, animated);
}

void JSBridgeChooseGroupTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const auto b = contentView()->bounds();
  // The mark is as big as its picture.
  auto picture = selectStateView_->selectStateImageView()->image();
  platform::ui::Rect mark({}, picture ? picture->size() : platform::ui::Size{22, 22});
  mark.origin = {15, (b.height() - mark.height()) / 2};
  selectStateView_->setFrame(mark);
  const double x = std::max(mark.maxX(), 15.0) + 12;
  childButton_->setFrame({b.width() - 50, 0, 50, b.height()});
  auto arrow = arrow_->frame();
  arrow.origin = {b.width() - 25 - arrow.width() / 2, (b.height() - arrow.height()) / 2};
  arrow_->setFrame(arrow);
  countLabel_->sizeToFit();
  auto count = countLabel_->frame();
  count.origin = {b.width() - 55 - count.width(), (b.height() - count.height()) / 2};
  countLabel_->setFrame(count);
  groupLabelOne_->setFrame({x, 0, std::max(0.0, count.minX() - 8 - x), b.height()});
}
