/*
 * Builds and lays out one line of the card: subject on the left, value button beside it, arrow at
 * the right edge, and hairlines around them. The views are created once in setUp and then refilled
 * through updateValueEnabled, so a reused cell shows new text without new subviews. Button width
 * depends on both the text and the cell's size, which is why setting a value and laying out the
 * cell both end up in layoutRecordButton. Opening a line swaps its bottom hairline for the dashed
 * view.
 */
#include "contacts/QZABPersonRecordCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "platform/ui/Font.h"

#include <algorithm>

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::View;
using UIColor_QZAddition::colorWithRGB;

std::shared_ptr<QZABPersonRecordCell> QZABPersonRecordCell::initWithStyleReuseIdentifier(
    platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  // The subviews exist before the cell is handed out, so the other methods use them without null
  // checks.
  auto cell = TableViewCell::makeCell<QZABPersonRecordCell>(style, reuseIdentifier);
  cell->setUp();
  return cell;
}

void QZABPersonRecordCell::setUp() {
  setBackgroundColor(colorWithRGB(0xFAFAFA));
  contentView()->setBackgroundColor(colorWithRGB(0xFAFAFA));
  subjectLabel_ = Label::initWithFrame({});
  subjectLabel_->setBackgroundColor(Color::clearColor());
  subjectLabel_->setFont(Font::systemFontOfSize(15));
  subjectLabel_->setTextColor(colorWithRGB(0x3E3E3E));
  contentView()->addSubview(subjectLabel_);
  recordButton_ = Button::buttonWithType(ButtonType::Custom);
  recordButton_->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Left);
  recordButton_->titleLabel()->setFont(Font::systemFontOfSize(15));
  recordButton_->setTitleColorForState(colorWithRGB(0x3E3E3E), platform::ui::kControlStateNormal);
  recordButton_->setTitleColorForState(colorWithRGB(0x228FDA), platform::ui::kControlStateHighlighted);
  contentView()->addSubview(recordButton_);
  indicatorButton_ = Button::buttonWithType(ButtonType::Custom);
  indicatorButton_->setImageForState(JXImageUtil::imageNamed(kDropRightImage), platform::ui::kControlStateNormal);
  indicatorButton_->setImageForState(JXImageUtil::imageNamed(kDropDownImage), platform::ui::kControlStateSelected);
  indicatorButton_->sizeToFit();
  contentView()->addSubview(indicatorButton_);
  // The loop variable is a reference on purpose: assigning to it stores the new view in lines_,
  // where layoutSubviews and setShowDashed find it.
  for (auto& line : lines_) {
    line = View::initWithFrame({});
    line->setBackgroundColor(colorWithRGB(0xCBCBCB));
    contentView()->addSubview(line);
  }
  dashedView_ = View::initWithFrame({});
  // If the image cannot be loaded, the separator stays without a background instead of using a
  // null pattern.
  if (auto dashed = JXImageUtil::imageNamed(kDashedImage)) dashedView_->setBackgroundColor(Color::colorWithPatternImage(dashed));
  dashedView_->setHidden(true);
  contentView()->addSubview(dashedView_);
}

void QZABPersonRecordCell::updateValueEnabled(const std::string& subject, const std::string& value, bool enabled) {
  subjectLabel_->setText(subject);
  recordButton_->setTitleForState(value, platform::ui::kControlStateNormal);
  recordButton_->setEnabled(enabled);
  recordButton_->sizeToFit();
  layoutRecordButton();
}

void QZABPersonRecordCell::setIndicatorButtonExpand(bool expand) {
  indicatorButton_->setSelected(expand);
  setShowDashed(expand);
}

void QZABPersonRecordCell::setShowDashed(bool show) {
  // The early return relies on showDashed_ matching the views. It starts false, as setUp leaves
  // the dashed view hidden and the bottom hairline visible.
  if (show == showDashed_) return;
  showDashed_ = show;
  dashedView_->setHidden(!show);
  lines_[2]->setHidden(show);
}

void QZABPersonRecordCell::layoutRecordButton() {
  const double W = contentView()->bounds().width(), H = contentView()->bounds().height();
  // The button starts 15 points after the subject. With W = 320 and the subject ending at 92, x is
  // 107 and the width limit 320 - 107 - 2 = 211: a text needing 90 gets 90, one needing 250 gets
  // 211. The lower bound of 0 covers a cell that has no width yet.
  const double x = subjectLabel_->frame().maxX() + 15;
  const double fitted = recordButton_->sizeThatFits({W, H}).width;
  recordButton_->setFrame({x, 0, std::max(0.0, std::min(fitted, W - x - 2)), H});
}

void QZABPersonRecordCell::layoutSubviews() {
  QZTableViewCell::layoutSubviews();
  const double W = contentView()->bounds().width(), H = contentView()->bounds().height();
  // The subject must be placed first, because layoutRecordButton reads its right edge.
  subjectLabel_->setFrame({12, 0, 80, H});
  layoutRecordButton();
  const auto arrow = indicatorButton_->frame().size;
  indicatorButton_->setFrame({W - 17 - arrow.width, (H - arrow.height) / 2, arrow.width, arrow.height});
  lines_[0]->setFrame({0, 0, W, 0.5});
  lines_[1]->setFrame({0, 0, 0.5, H});
  lines_[2]->setFrame({0, H - 0.5, W, 0.5});
  lines_[3]->setFrame({W - 0.5, 0, 0.5, H});
  dashedView_->setFrame({0, H - 2, W, 2});
}
