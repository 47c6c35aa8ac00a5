/*
 * Draws an option's share of the votes as a bar with a text at its end. The setters only store the
 * two counts; refreshVoteCounPersentView derives the ratio and from it the bar's width, colour and
 * text. It runs on each layout, and QZVoteCell also calls it directly after setting the counts.
 */
#include "Classes/Modules/User/Vote/QZVoteProcessView.h"

#include "platform/core/Format.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cstdio>

using namespace platform::ui;

std::shared_ptr<QZVoteProcessView> QZVoteProcessView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZVoteProcessView>();
  v->setFrame(frame);
  v->setBackgroundColor(Color::clearColor());
  v->voteBar_ = ImageView::initWithFrame({0, 8, 0, 14});
  v->addSubview(v->voteBar_);
  v->voteCountPesent_ = Label::initWithFrame({kLabelGap, 5, 80, 20});
  v->voteCountPesent_->setFont(Font::systemFontOfSize(12));
  v->voteCountPesent_->setTextColor(Color(0.4, 0.4, 0.4, 1));
  v->voteCountPesent_->setHighlightedTextColor(Color::whiteColor());
  v->voteCountPesent_->setBackgroundColor(Color::clearColor());
  v->addSubview(v->voteCountPesent_);
  return v;
}

float QZVoteProcessView::ratioOfCountTotal(long long count, long long total) {
  // A total of zero ends here, before the division.
  if (total <= 0 || count <= 0) return 0;
  if (count >= total) return 1;
  // Both counts become floats first, since integer division would give 0 for any count below the
  // total.
  return static_cast<float>(count) / static_cast<float>(total);
}

Color QZVoteProcessView::barColorOfRatio(float ratio) {
  // Each upper bound belongs to its own band: exactly a quarter still gets the first colour, and
  // anything above it the second.
  if (ratio <= 0.25f) return Color(255 / 255.0, 98 / 255.0, 90 / 255.0, 1);
  if (ratio <= 0.5f) return Color(255 / 255.0, 146 / 255.0, 73 / 255.0, 1);
  if (ratio <= 0.75f) return Color(60 / 255.0, 219 / 255.0, 184 / 255.0, 1);
  return Color(76 / 255.0, 159 / 255.0, 255 / 255.0, 1);
}

std::string QZVoteProcessView::countTextOfCountRatio(long long count, float ratio) {
  // printf rounds exact halves to even, as the percentages are shown.
  char percent[32];
  // One vote of 8 is 12.5 and prints as "12%", three of 8 is 37.5 and prints as "38%".
  std::snprintf(percent, sizeof percent, "%.0lf%%", static_cast<double>(ratio) * 100.0);
  return std::to_string(count) + "(" + percent + ")";
}

void QZVoteProcessView::refreshVoteCounPersentView() {
  const float ratio = ratioOfCountTotal(voteCount_, totalVoteCount_);
  Rect bar = voteBar_->frame();
  bar.size.width = barWidthOfRatio(ratio);
  // The bar gets its width before the label is placed, as the label's x comes from the bar's right
  // edge: 3 of 8 votes give a width of 75.375 and a label at 85.375.
  voteBar_->setFrame(bar);
  voteBar_->setBackgroundColor(barColorOfRatio(ratio));
  // A negative count is shown as 0, in line with the ratio, which is 0 for it too.
  voteCountPesent_->setText(countTextOfCountRatio(std::max(0LL, voteCount_), ratio));
  // The label is sized to its new text first, because its height is needed to centre it on the
  // bar.
  voteCountPesent_->sizeToFit();
  const Size s = voteCountPesent_->frame().size;
  voteCountPesent_->setFrame({bar.maxX() + kLabelGap, bar.midY() - s.height / 2, s.width, s.height});
}

// Selection changes only the text, which switches to its white highlighted colour; the bar keeps
// the colour of its ratio.
void QZVoteProcessView::setSelected(bool selected) { voteCountPesent_->setHighlighted(selected); }

void QZVoteProcessView::layoutSubviews() {
  View::layoutSubviews();
  refreshVoteCounPersentView();
}
