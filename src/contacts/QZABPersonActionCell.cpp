/*
 * Builds a table cell whose buttons are driven by lists matched by index: the title, image and
 * callback at position i all belong to button i. The title and image setters share one routine
 * that creates missing buttons. A tap looks up its button's position and runs the callback held
 * there. Layout then splits the content width evenly and draws hairlines along the edges.
 */
#include "contacts/QZABPersonActionCell.h"

#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "platform/ui/Font.h"

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Font;
using platform::ui::View;
using UIColor_QZAddition::colorWithRGB;

std::shared_ptr<QZABPersonActionCell> QZABPersonActionCell::initWithStyleReuseIdentifier(
    platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<QZABPersonActionCell>(style, reuseIdentifier);
  cell->setBackgroundColor(colorWithRGB(0xFAFAFA));
  cell->contentView()->setBackgroundColor(colorWithRGB(0xFAFAFA));
  // The edge lines must exist before the first layout, because layoutSubviews uses them without a
  // null check. Create cells through this method; the inherited constructor alone leaves these
  // pointers null.
  for (auto& line : cell->lines_) {
    line = View::initWithFrame({});
    line->setBackgroundColor(colorWithRGB(0xCBCBCB));
    cell->contentView()->addSubview(line);
  }
  return cell;
}

// Only tops up the row: with two buttons present, a count of 3 adds one and a count of 1 adds
// none. The cell must already be owned by a shared_ptr, or shared_from_this throws.
void QZABPersonActionCell::addButtonsUpTo(size_t count) {
  auto me = std::static_pointer_cast<QZABPersonActionCell>(shared_from_this());
  while (views_.size() < count) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->titleLabel()->setFont(Font::systemFontOfSize(13));
    b->setTitleColorForState(colorWithRGB(0x5D5D5D), platform::ui::kControlStateNormal);
    b->addTargetActionForControlEvents(me, &QZABPersonActionCell::buttonClicked, platform::ui::kControlEventTouchUpInside,
                                       "buttonClicked:");
    contentView()->addSubview(b);
    views_.push_back(b);
  }
  setNeedsLayout();
}

void QZABPersonActionCell::setTitles(const std::vector<std::string>& titles) {
  if (titles == titles_) return;
  titles_ = titles;
  addButtonsUpTo(titles.size());
  for (size_t i = 0; i < titles.size(); ++i) {
    views_[i]->setTitleForState(titles[i], platform::ui::kControlStateNormal);
    views_[i]->setTitleEdgeInsets({0, 10, 0, 0});
  }
}

void QZABPersonActionCell::setImages(const std::vector<std::shared_ptr<platform::ui::Image>>& images) {
  if (images == images_) return;
  images_ = images;
  addButtonsUpTo(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    views_[i]->setImageForState(images[i], platform::ui::kControlStateNormal);
    views_[i]->setImageEdgeInsets({0, 0, 0, 8});
  }
}

// Finds the button by address. A button with no callback at its index, or with an empty one, does
// nothing, since calling an empty std::function would throw.
void QZABPersonActionCell::buttonClicked(platform::ui::Control& sender) {
  for (size_t i = 0; i < views_.size(); ++i)
    if (views_[i].get() == &sender && i < invocations_.size() && invocations_[i]) invocations_[i]();
}

void QZABPersonActionCell::layoutSubviews() {
  QZTableViewCell::layoutSubviews();
  const double W = contentView()->bounds().width(), H = contentView()->bounds().height();
  // With a width of 320 and four buttons, each is 80 wide and button 2 starts at 160. With no
  // buttons the loop never runs, so nothing is divided by zero.
  const double n = static_cast<double>(views_.size());
  for (size_t i = 0; i < views_.size(); ++i) views_[i]->setFrame({static_cast<double>(i) * W / n, 0, W / n, H});
  lines_[0]->setFrame({0, H - 0.5, W, 0.5});
  lines_[1]->setFrame({0, 0, 0.5, H});
  lines_[2]->setFrame({W - 0.5, 0, 0.5, H});
}
