/*
 * Lays out a strip along the bottom of the screen, with a version label at its right and a styled
 * button meant for its left. The frame is set before the subviews are made, because both are
 * placed once from the bounds and nothing here moves them later. Only the label joins the view
 * tree; the button is held as a member.
 */
#include "module/QZLeftMenuBottomView.h"

#include "foundation/QZCommon.h"
#include "platform/core/Format.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

using namespace platform::ui;

std::shared_ptr<QZLeftMenuBottomView> QZLeftMenuBottomView::bottomView() {
  const Rect screen = Screen::mainScreen().bounds();
  // On a 320 by 568 screen this gives (0, 518, 270, 50).
  return initWithFrame({0, screen.height() - kHeight, screen.width() - 50, kHeight});
}

std::shared_ptr<QZLeftMenuBottomView> QZLeftMenuBottomView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZLeftMenuBottomView>();
  v->setFrame(frame);
  v->setupViews();
  return v;
}

void QZLeftMenuBottomView::setupViews() {
  const Rect b = bounds();
  versionLabel_ = Label::initWithFrame({});
  versionLabel_->setBackgroundColor(Color::clearColor());
  versionLabel_->setTextColor(Color::whiteColor());
  versionLabel_->setFont(Font::systemFontOfSize(11));
  versionLabel_->setText(platform::format(kVersionFormat, {QZCommon::visibleClientVersion()}));
  versionLabel_->sizeToFit();
  addSubview(versionLabel_);
  const Rect l = versionLabel_->frame();
  // Needs the fitted size from sizeToFit: a 40 by 14 label in a 270 by 50 strip lands at (230,
  // 18).
  versionLabel_->setFrame({b.width() - l.width(), (b.height() - l.height()) / 2, l.width(), l.height()});

  actionButton_ = Button::buttonWithType(ButtonType::Custom);
  actionButton_->setImageForState(Image::imageNamed(kRecommendImageName), kControlStateNormal);
  actionButton_->setImageForState(Image::imageNamed(kRecommendPressedImageName), kControlStateHighlighted);
  actionButton_->setTitleForState(std::string(kRecommendTitle), kControlStateNormal);
  actionButton_->titleLabel()->setFont(Font::systemFontOfSize(12));
  actionButton_->setTitleEdgeInsets({0, 5, 0, 0});
  actionButton_->setTitleColorForState(Color::colorWithWhiteAlpha(1, 0.75), kControlStateNormal);
  actionButton_->setTitleColorForState(Color::whiteColor(), kControlStateHighlighted);
  actionButton_->sizeToFit();
  const Rect a = actionButton_->frame();
  // The 10 extra points leave room for the title's 5-point left inset; a fitted 60 by 20 button
  // becomes (15, 15, 70, 20).
  actionButton_->setFrame({15, (b.height() - a.height()) / 2, a.width() + 10, a.height()});
  // Not added: the recommendation is not offered.
}

// Needs setupViews to have run, as the button is null until then; both factory functions see to
// that.
void QZLeftMenuBottomView::addActionForControlEvents(const std::shared_ptr<void>& owner, Control::Action action,
                                                     unsigned events, std::string actionName) {
  actionButton_->addActionForControlEvents(owner, std::move(action), events, std::move(actionName));
}
