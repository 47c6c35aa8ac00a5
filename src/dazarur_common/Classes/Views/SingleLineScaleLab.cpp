/*
 * Measures each newly set text on a single line and reports the width, capped at the label's own,
 * to the delegate.
 */
#include "dazarur_common/Classes/Views/SingleLineScaleLab.h"

using namespace platform::ui;

std::shared_ptr<SingleLineScaleLab> SingleLineScaleLab::initWithFrame(const Rect& frame) {
  auto l = std::make_shared<SingleLineScaleLab>();
  l->setFrame(frame);
  return l;
}

void SingleLineScaleLab::setText(const std::string& text) {
  // The base must store the text first, since the measurement below reads it.
  Label::setText(text);
  Rect b = bounds();
  double w = textRectForBoundsLimitedToNumberOfLines(b, 1).width();
  // In a label 100 wide, a text of 140 reports 100 and one of 60 reports 60.
  float width = static_cast<float>(w < b.width() ? w : b.width());
  if (auto d = delegate_ptr_.lock()) d->singleLineScaleLabTextWidth(*this, width);
}
