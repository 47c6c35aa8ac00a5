/*
 * Stacks two labels and centres the pair within the bounds. The text setters fit a label to its
 * text and ask for layout; layoutSubviews then reads those sizes and only moves the labels, so
 * text set directly on a label would be placed by its old size.
 */
#include "auth/QZProfileTabItem.h"

#include "dazarur_common/Classes/View/UIColor+QZAddition.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;

std::shared_ptr<QZProfileTabItem> QZProfileTabItem::initWithFrame(const platform::ui::Rect& frame) {
  auto item = std::make_shared<QZProfileTabItem>();
  item->setFrame(frame);
  item->setBackgroundColor(Color::whiteColor());
  auto make = [&](double size, unsigned rgb) {
    auto label = Label::init();
    label->setFont(Font::systemFontOfSize(size));
    label->setTextColor(UIColor_QZAddition::colorWithRGB(rgb));
    label->setBackgroundColor(Color::clearColor());
    item->addSubview(label);
    return label;
  };
  item->valueLabel_ = make(16, 0x3E3E3E);
  item->nameLabel_ = make(13, 0x6D6D6D);
  return item;
}

void QZProfileTabItem::setValue(const std::string& value) {
  valueLabel_->setText(value);
  valueLabel_->sizeToFit();
  // An empty text gets a zero size whatever sizeToFit left, because layoutSubviews takes a zero
  // height to mean that the label is absent.
  if (value.empty()) valueLabel_->setFrame({valueLabel_->frame().minX(), valueLabel_->frame().minY(), 0, 0});
  setNeedsLayout();
}

void QZProfileTabItem::setName(const std::string& name) {
  nameLabel_->setText(name);
  nameLabel_->sizeToFit();
  if (name.empty()) nameLabel_->setFrame({nameLabel_->frame().minX(), nameLabel_->frame().minY(), 0, 0});
  setNeedsLayout();
}

void QZProfileTabItem::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  setBackgroundColor(selected ? UIColor_QZAddition::colorWithRGB(0xF1F4F7) : Color::whiteColor());
}

void QZProfileTabItem::setValueAboveName(bool above) {
  valueAboveName_ = above;
  setNeedsLayout();
}

void QZProfileTabItem::layoutSubviews() {
  View::layoutSubviews();
  const auto b = bounds();
  const auto v = valueLabel_->frame().size, n = nameLabel_->frame().size;
  const double gap = v.height <= 0 || n.height <= 0 ? 0 : kGap;
  // With a height of 50, a value 20 high and a name 16 high, the stack is 38, so the first label
  // starts at 6 and the second at 28. With no name the gap drops out too and the value starts at
  // 15.
  double y = (b.height() - (v.height + gap + n.height)) / 2;
  auto& first = valueAboveName_ ? valueLabel_ : nameLabel_;
  auto& second = valueAboveName_ ? nameLabel_ : valueLabel_;
  const auto fs = first->frame().size, ss = second->frame().size;
  first->setFrame({(b.width() - fs.width) / 2, y, fs.width, fs.height});
  y += fs.height + gap;
  second->setFrame({(b.width() - ss.width) / 2, y, ss.width, ss.height});
}
