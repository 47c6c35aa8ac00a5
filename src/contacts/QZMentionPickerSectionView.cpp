/*
 * Builds a section header in one pass: two hairlines pinned to its edges and a grey label whose
 * text is left to the caller, through sectionLabel().
 */
#include "contacts/QZMentionPickerSectionView.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::kAutoresizingFlexibleBottomMargin;
using platform::ui::kAutoresizingFlexibleTopMargin;
using platform::ui::kAutoresizingFlexibleWidth;

std::shared_ptr<QZMentionPickerSectionView> QZMentionPickerSectionView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZMentionPickerSectionView>();
  v->setFrame(frame);
  const double w = frame.width(), h = frame.height();
  auto top = ImageView::initWithImage(JXImageUtil::imageNamed(kLineImage));
  // Half a point is one pixel on a 2x screen.
  top->setFrame({0, 0, w, 0.5});
  // The flexible bottom margin keeps this line at the top when the height changes, and the
  // flexible width stretches it.
  top->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleBottomMargin);
  v->addSubview(top);
  auto bottom = ImageView::initWithImage(JXImageUtil::imageNamed(kLineImage));
  // For a height of 22 the line starts at 21.5; its flexible top margin makes it follow the lower
  // edge.
  bottom->setFrame({0, h - 0.5, w, 0.5});
  bottom->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleTopMargin);
  v->addSubview(bottom);
  v->sectionLabel_ = Label::initWithFrame({10, 0, w, h});
  v->sectionLabel_->setBackgroundColor(Color::clearColor());
  v->sectionLabel_->setTextColor(Color::grayColor());
  v->sectionLabel_->setFont(Font::systemFontOfSize(15));
  v->addSubview(v->sectionLabel_);
  return v;
}
