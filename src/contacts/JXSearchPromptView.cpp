/*
 * Shows one background picture at its natural size. The factory creates and measures it, and
 * layoutSubviews then changes only its left edge.
 */
#include "contacts/JXSearchPromptView.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"

using platform::ui::Color;
using platform::ui::ImageView;
using platform::ui::Rect;
using platform::ui::View;
using platform::ui::kAutoresizingFlexibleHeight;
using platform::ui::kAutoresizingFlexibleWidth;

std::shared_ptr<JXSearchPromptView> JXSearchPromptView::initWithFrame(const Rect& frame) {
  auto view = std::make_shared<JXSearchPromptView>();
  view->setFrame(frame);
  // The qualified call goes straight to the base class and skips the override below, which would
  // also colour a title label.
  view->View::setBackgroundColor(Color::clearColor());
  view->backgroundView_ = ImageView::initWithImage(JXImageUtil::imageNamed(kBackgroundImage));
  // Gives the picture the size that layoutSubviews later reads back and keeps.
  view->backgroundView_->sizeToFit();
  view->backgroundView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  view->addSubview(view->backgroundView_);
  return view;
}

void JXSearchPromptView::setTitle(const std::string& title) {
  title_ = title;
  setNeedsLayout();
}

void JXSearchPromptView::setBackgroundColor(std::optional<Color> color) {
  View::setBackgroundColor(color);
  // The label can be null, so its colour is set only when there is one.
  if (titleLabel_) titleLabel_->setBackgroundColor(color);
}

void JXSearchPromptView::layoutSubviews() {
  View::layoutSubviews();
  Rect f = backgroundView_->frame();
  backgroundView_->setFrame({10, f.minY(), f.width(), f.height()});
}
