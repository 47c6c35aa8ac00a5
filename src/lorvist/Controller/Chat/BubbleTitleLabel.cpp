/*
 * Draws a line of small grey text with a short rule at each end. The constructor styles the text
 * and creates both rules, and the factory then attaches them and sets the frame. Each frame change
 * runs placeLines, so the rules follow the label's size.
 */
#include "lorvist/Controller/Chat/BubbleTitleLabel.h"

#include "platform/ui/Color.h"

using platform::ui::Color;

// The rules become subviews only here; a label made by the constructor alone does not show them.
std::shared_ptr<BubbleTitleLabel> BubbleTitleLabel::initWithFrame(const platform::ui::Rect& frame) {
  auto label = std::make_shared<BubbleTitleLabel>();
  label->addSubview(label->line1_);
  label->addSubview(label->line2_);
  label->setFrame(frame);
  return label;
}

BubbleTitleLabel::BubbleTitleLabel() {
  setFont(platform::ui::Font::systemFontOfSize(12));
  setTextColor(Color::colorWithRedGreenBlueAlpha(181 / 255.0, 181 / 255.0, 181 / 255.0, 1));
  setTextAlignment(platform::ui::TextAlignment::Center);
  const Color rule = Color::colorWithWhiteAlpha(207 / 255.0, 1);
  line1_ = platform::ui::ImageView::initWithFrame({0, 0, 33, 1});
  line1_->setBackgroundColor(rule);
  line2_ = platform::ui::ImageView::initWithFrame({0, 0, 33, 1});
  line2_->setBackgroundColor(rule);
}

void BubbleTitleLabel::setFrame(const platform::ui::Rect& frame) {
  Label::setFrame(frame);
  placeLines();
}

void BubbleTitleLabel::placeLines() {
  // The rules are dereferenced below, so a call before they exist must stop here. At 200 by 20
  // their centres land at (16.5, 10) and (183.5, 10), flush with the edges.
  if (!line1_) return;
  const double h = bounds().size.height, w = bounds().size.width;
  line1_->setCenter({line1_->bounds().size.width / 2, h / 2});
  line2_->setCenter({w - line2_->bounds().size.width / 2, h / 2});
}

void BubbleTitleLabel::setBHideLines(bool hide) {
  bHideLines_ = hide;
  line1_->setHidden(hide);
  line2_->setHidden(hide);
  setTextAlignment(hide ? platform::ui::TextAlignment::Left : platform::ui::TextAlignment::Center);
}
