/*
 * Builds a text input with a white rounded box at the back of it and keeps the two in step as the
 * input changes height. initWithFrame sets no frame on the input, so the first layoutSubviews
 * gives it one. Each pass then chooses by height between a one-line layout and a grown one, and
 * lastTextViewHeight_ carries the settled height to the next pass.
 */
#include "dazarur_common/Classes/Views/QZDefaultInputCenterView.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {
const EdgeInsets kOneLineInset{-3, 0, 3, 0};
const EdgeInsets kGrownInset{-4.5, 0, 4.5, 0};
}  // namespace

double QZDefaultInputCenterView::maximumTextViewHeight() {
  return Font::systemFontOfSize(16).lineHeight() * kMaximumLines + 16;
}

std::shared_ptr<QZDefaultInputCenterView> QZDefaultInputCenterView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZDefaultInputCenterView>();
  v->setFrame(frame);
  auto& t = v->textView_;
  t = TextView::init();
  t->setEditable(true);
  t->setAutocorrectionType(TextAutocorrectionType::No);
  t->setAutocapitalizationType(TextAutocapitalizationType::None);
  t->setTextContainerInset(kOneLineInset);
  t->setScrollEnabled(false);
  t->setContentInset({});
  t->setFont(Font::systemFontOfSize(16));
  t->setBackgroundColor(Color::clearColor());
  t->setReturnKeyType(ReturnKeyType::Send);
  t->setAutoresizingMask(kAutoresizingFlexibleTopMargin | kAutoresizingFlexibleBottomMargin);
  v->addSubview(t);

  auto box = View::init();
  box->setTag(kBoxTag);
  box->setBackgroundColor(Color::whiteColor());
  box->layer()->setCornerRadius(5);
  box->setClipsToBounds(true);
  box->layer()->setBorderWidth(0.6);
  box->layer()->setBorderColor(Color::colorWithWhiteAlpha(203.0 / 255, 1));
  t->insertSubviewAtIndex(box, 0);
  return v;
}

void QZDefaultInputCenterView::layoutSubviews() {
  Size S = frame().size;
  Rect f = textView_->frame();
  if (f.width() == 0 || f.height() == 0) {
    // The box starts 1 point down inside the input, so the extra -1 centres the 30-point box: in a
    // view 50 high the input starts at 9 and the box runs from 10 to 40.
    textView_->setFrame({10, (S.height - 30) / 2 - 1, S.width - 20, S.height});
    textView_->setContentInset({});
  }
  auto box = textView_->viewWithTag(kBoxTag);
  Rect b = textView_->bounds();
  f = textView_->frame();
  Rect boxRect = b;
  if (b.height() <= 36) {
    boxRect = {b.x(), 1, b.width(), 30};
    textView_->setFrame({f.x(), (S.height - 30) / 2 - 1, f.width(), f.height()});
    // The one line stands in the middle of the white box as far as the
    // field shows it (the field clips the box), whatever the font's line
    // height here: the fixed lift drew the letters over the box's top edge.
    const double shown = std::min(boxRect.maxY(), f.height()) - boxRect.y();
    // With an input 30 high and a line height of 19, 29 points of the box show and top is 1 + 5 =
    // 6. The bottom inset of -6 cancels it, so the text moves down without adding height.
    const double top = std::round(boxRect.y() + (shown - textView_->font().lineHeight()) / 2);
    textView_->setTextContainerInset({top, 0, -top, 0});
    textView_->setContentInset(kOneLineInset);
    lastTextViewHeight_ = f.height();
  } else if (lastTextViewHeight_ != b.height()) {
    boxRect.size.height = b.height() - 8;
    // A 60-point input shrinks to 52 here and 52 is stored, so the next pass finds its height
    // unchanged and does not shrink it again.
    Rect grown{f.x(), S.height - 9 - (f.height() - 8), f.width(), f.height() - 8};
    textView_->setFrame(grown);
    if (grown.height() + 8 < maximumTextViewHeight()) {
      textView_->setTextContainerInset(kGrownInset);
      textView_->setContentInset(kGrownInset);
    }
    lastTextViewHeight_ = f.height() - 8;
  }
  if (box) box->setFrame(boxRect);
}
