/*
 * Makes a ready-styled footer label: clear background, grey centred text, cut at the tail when too
 * long.
 */
#include "foundation/UILabel+QZ_Utility.h"

namespace UILabel_QZ_Utility {

using namespace platform::ui;

std::shared_ptr<Label> infoLabelForTableFooterView(const Rect& frame) {
  auto label = Label::initWithFrame(frame);
  label->setBackgroundColor(Color::clearColor());
  label->setTextColor(Color::grayColor());
  label->setFont(Font::systemFontOfSize(15));
  label->setLineBreakMode(LineBreakMode::TruncateTail);
  label->setTextAlignment(TextAlignment::Center);
  // The label follows its parent's width, so the text stays centred when the table is resized.
  label->setAutoresizingMask(kAutoresizingFlexibleWidth);
  return label;
}

}  // namespace UILabel_QZ_Utility
