/*
 * Builds the row's subviews, keeps the check mark in step with the checked flag, and places
 * everything by fixed offsets from the content view's edges. Taps on the button over the arrow go
 * to the delegate. Label texts and the model are supplied from outside, and layoutSubviews divides
 * the width between name and count.
 */
#include "web/JSBridgeChooseGroupTableViewCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"

std::shared_ptr<JSBridgeChooseGroupTableViewCell> JSBridgeChooseGroupTableViewCell::initWithStyleReuseIdentifier(
    platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<JSBridgeChooseGroupTableViewCell>(style, reuseIdentifier);
  // build() calls shared_from_this(), which needs a shared_ptr to own the cell already, so it
  // cannot run in the constructor.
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
  // The cell owns the button and the button keeps this handler, so a strong capture would form a
  // cycle that never frees the cell.
  std::weak_ptr<JSBridgeChooseGroupTableViewCell> weak =
      std::static_pointer_cast<JSBridgeChooseGroupTableViewCell>(shared_from_this());
  childButton_->addActionForControlEvents(
      childButton_, [weak](platform::ui::Control&) {
        auto self = weak.lock();
        if (auto d = self ? self->delegate() : nullptr) d->childGroupButtonClickedMessage(*self);
      },
      platform::ui::kControlEventTouchUpInside, "childGroupButtonClicked:");
  contentView()->addSubview(childButton_);
  bottomLine_ = platform::ui::View::init();
  bottomLine_->setBackgroundColor(platform::ui::Color::colorWithRedGreenBlueAlpha(203 / 255.0, 203 / 255.0, 203 / 255.0, 1));
  contentView()->addSubview(bottomLine_);
  // The button lies over the arrow and the rest.
  contentView()->bringSubviewToFront(childButton_);
}

// Needs build() to have run, as the check mark view is null before that.
void JSBridgeChooseGroupTableViewCell::setCheckedAnimated(bool checked, bool animated) {
  checked_ = checked;
  selectStateView_->setSelectedAnimated(checked, animated);
}

void JSBridgeChooseGroupTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double w = contentView()->bounds().width();
  selectStateView_->setFrame({3, 0, 30, kHeight});
  arrow_->setFrame({w - 24, 26, 12, 12});
  childButton_->setFrame({w - 50, 0, 50, kHeight});
  bottomLine_->setFrame({0, kHeight - 1, w, 1});
  // The head count, when there is one, ends the name's place.
  double nameWidth = std::max(0.0, w - 86);
  // With w = 375 the name may take 289 points, from 36 to 325, where the button starts. A count 20
  // points wide is put at 305, flush with that edge, and the name shrinks to 305 - 8 - 36 = 261.
  // The max calls keep a narrow row from giving a negative width.
  if (!countLabel_->text().empty()) {
    countLabel_->sizeToFit();
    auto count = countLabel_->frame();
    count.origin = {36 + nameWidth - count.width(), (kHeight - count.height()) / 2};
    countLabel_->setFrame(count);
    nameWidth = std::max(0.0, count.minX() - 8 - 36);
  }
  groupLabelOne_->setFrame({36, 0, nameWidth, kHeight});
}
