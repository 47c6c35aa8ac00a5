/*
 * Slides a prompt into a container from above its top edge and takes it out the same way.
 * showPromptViewMadeBy builds, places and animates the prompt, and its completion hands over to
 * dismiss when automatic dismissal is asked for. The tag on the container's direct subviews is
 * what keeps a second prompt out.
 */
#include "dazarur_common/Classes/Views/QZMessagePromptView.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"

using namespace platform::ui;

std::shared_ptr<QZMessagePromptView> QZMessagePromptView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZMessagePromptView>();
  v->setFrame(frame);
  return v;
}

void QZMessagePromptView::showPromptViewMadeBy(const std::function<std::shared_ptr<QZMessagePromptView>()>& make,
                                               const std::shared_ptr<View>& container, int tag,
                                               const platform::Value& userInfo, bool autoDismiss) {
  if (!container) return;
  for (const auto& v : container->subviews()) {
    // A prompt that is sliding out still counts, since it stays a subview until its animation
    // completes.
    if (v->tag() == tag) return;
  }
  auto prompt = make();
  if (!prompt) return;
  prompt->setTag(tag);
  prompt->setUserInfo(userInfo);
  Rect b = prompt->bounds();
  double h = b.height();
  // A 30-high prompt starts at y = -30, and the slide adds 30 to bring it to 0.
  prompt->setFrame({b.x(), -h, b.width(), h});
  container->addSubview(prompt);
  container->bringSubviewToFront(prompt);
  View::animateWithDurationAnimationsCompletion(
      kSlideSeconds,
      [prompt, h] {
        Rect f = prompt->frame();
        prompt->setFrame({f.x(), f.y() + h, f.width(), f.height()});
      },
      [prompt, autoDismiss](bool) {
        if (autoDismiss) prompt->dismiss(true);
      });
}

void QZMessagePromptView::dismiss(bool animated) {
  if (!animated) {
    platform::log::debug("QZMessagePromptView", platform::format("[%d] %s", {__LINE__, __func__}));
    removeFromSuperview();
    return;
  }
  // The shared pointer in both blocks keeps the prompt alive until it has left its superview.
  auto self = selfAs<QZMessagePromptView>();
  View::animateWithDurationAnimationsCompletion(
      kSlideSeconds,
      [self] {
        Rect f = self->frame();
        self->setFrame({f.x(), f.y() - f.height(), f.width(), f.height()});
      },
      [self](bool) {
        if (self->superview()) self->removeFromSuperview();
      });
}
