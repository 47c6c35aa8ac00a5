/*
 * Builds two kinds of table row, each through a static factory that makes the cell first and then
 * adds its subviews. In the first kind, build() creates the views, and layoutSubviews places them
 * once the real row size is known. Its check mark and its touch highlight are separate states: the
 * table's owner sets the mark through setIsSelected, and touches drive the highlight. A reused row
 * keeps its old state until the owner sets it again.
 */
#include "auth/QZCrookTitleSelectCell.h"

#include "dazarur_common/Classes/Views/JXSelectStateView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

using platform::ui::Color;

namespace {
// Takes a 0 to 255 level and scales it to the 0 to 1 range that Color expects: 250 becomes about
// 0.98.
Color crookGrey(int v) { return Color::colorWithRedGreenBlueAlpha(v / 255.0, v / 255.0, v / 255.0, 1); }
}  // namespace

std::shared_ptr<QZCrookTitleSelectCell> QZCrookTitleSelectCell::initWithStyleReuseIdentifier(
    platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = makeCell<QZCrookTitleSelectCell>(style, reuseIdentifier);
  cell->build();
  return cell;
}

void QZCrookTitleSelectCell::build() {
  // The built-in selection look is switched off because setHighlightedAnimated paints the touched
  // row itself.
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  contentView()->setBackgroundColor(crookGrey(250));
  titleLabel_ = platform::ui::Label::initWithFrame({15, 0, 250, 23});
  titleLabel_->setFont(platform::ui::Font::systemFontOfSize(16));
  titleLabel_->setTextColor(Color::blackColor());
  // This colour shows only while the label's own highlighted flag is set, which
  // setHighlightedAnimated takes care of.
  titleLabel_->setHighlightedTextColor(Color::whiteColor());
  titleLabel_->setBackgroundColor(Color::clearColor());
  contentView()->addSubview(titleLabel_);
  companyIdLabel_ = platform::ui::Label::initWithFrame({15, 23, 250, 20});
  companyIdLabel_->setFont(platform::ui::Font::systemFontOfSize(14));
  companyIdLabel_->setTextColor(crookGrey(174));
  companyIdLabel_->setHighlightedTextColor(Color::whiteColor());
  companyIdLabel_->setBackgroundColor(Color::clearColor());
  contentView()->addSubview(companyIdLabel_);
  crookView_ = platform::ui::ImageView::initWithFrame({0, 0, 23, 23});
  contentView()->addSubview(crookView_);
  // Starts with an empty frame, as the line's width and position depend on the row; layoutSubviews
  // sets them.
  externView_ = platform::ui::View::initWithFrame({});
  externView_->setBackgroundColor(crookGrey(203));
  contentView()->addSubview(externView_);
  // Has to come after crookView_ is created, since it sets that view's image. It gives a new row
  // the unselected picture.
  setIsSelected(false);
}

void QZCrookTitleSelectCell::setIsSelected(bool selected) {
  checked_ = selected;
  crookView_->setImage(platform::ui::Image::imageNamed(selected ? "task_checkbox_selected" : "task_checkbox_unselected"));
}

void QZCrookTitleSelectCell::hideCrookView(bool hide) { crookView_->setHidden(hide); }

void QZCrookTitleSelectCell::setTitle(const std::string& title) { titleLabel_->setText(title); }

void QZCrookTitleSelectCell::setHighlightedAnimated(bool highlighted, bool animated) {
  // The base class gets the animated flag, but the colours below switch at once. The check mark is
  // left alone, so touching a row doesn't change the choice.
  TableViewCell::setHighlightedAnimated(highlighted, animated);
  contentView()->setBackgroundColor(highlighted ? Color::colorWithRedGreenBlueAlpha(26 / 255.0, 133 / 255.0, 1, 1)
                                                : crookGrey(250));
  titleLabel_->setHighlighted(highlighted);
  companyIdLabel_->setHighlighted(highlighted);
}

void QZCrookTitleSelectCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const auto b = contentView()->bounds();
  // 43 is the height of both labels together, 23 + 20. In a 60-point row, top is 8.5, so the name
  // starts at 8.5 and the number at 31.5.
  const double top = (b.size.height - 43) / 2;
  titleLabel_->setFrame({15, top, 250, 23});
  companyIdLabel_->setFrame({15, top + 23, 250, 20});
  // Measured from the right edge so the mark follows the row's width: 40 minus its 23 points
  // leaves a margin of 17. A width of 320 puts it at x 280.
  crookView_->setFrame({b.size.width - 40, (b.size.height - 23) / 2, 23, 23});
  // Sits just inside the bottom edge, so the next row does not cover it.
  externView_->setFrame({0, b.size.height - 0.5, b.size.width, 0.5});
}

std::shared_ptr<JXCompanyCell> JXCompanyCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                           const std::string& reuseIdentifier) {
  auto cell = makeCell<JXCompanyCell>(style, reuseIdentifier);
  // The mark spans x 15 to 45 and the name starts at 50, so they don't overlap. Both are 45 high,
  // and layoutSubviews does not move them.
  cell->stateView_ = JXSelectStateView::initWithFrame({15, 0, 30, 45});
  cell->contentView()->addSubview(cell->stateView_);
  cell->nameLabel_ = platform::ui::Label::initWithFrame({50, 0, 200, 45});
  cell->nameLabel_->setFont(platform::ui::Font::systemFontOfSize(16));
  cell->nameLabel_->setTextColor(Color::colorWithRedGreenBlueAlpha(6 / 255.0, 163 / 255.0, 236 / 255.0, 1));
  cell->nameLabel_->setBackgroundColor(Color::clearColor());
  cell->contentView()->addSubview(cell->nameLabel_);
  return cell;
}

void JXCompanyCell::setCheckedAnimated(bool checked, bool animated) {
  // The flag is stored as well as passed on, because checked() answers from it and not from the
  // mark's view.
  checked_ = checked;
  stateView_->setSelectedAnimated(checked, animated);
  setNeedsLayout();
}

void JXCompanyCell::setCompanyName(const std::string& name) {
  companyName_ = name;
  setNeedsDisplay();
}

void JXCompanyCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  nameLabel_->setText(companyName_);
}
