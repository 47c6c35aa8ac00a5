/*
 * Shows and removes a pop-up in a window of its own, through three calls made in order: present,
 * dismiss, tearDown. Nothing is stored here, so the caller keeps the returned window and the
 * earlier key window and hands both to tearDown. The animation keys set by dismiss are the ones
 * tearDown removes.
 */
#include "dazarur_common/Classes/View/QZPopUpWindow.h"

#include "dazarur_common/Classes/View/QZAnimationFactory.h"
#include "platform/ui/Screen.h"

using namespace platform::ui;

namespace QZPopUpWindow {

std::shared_ptr<Window> present(const ViewPtr& popUp, const ViewPtr& backdrop, const ViewPtr& body) {
  auto w = Window::initWithFrame(Screen::mainScreen().bounds());
  w->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  w->setOpaque(false);
  w->setWindowLevel(kWindowLevelAlert);
  popUp->setFrame(w->bounds());
  w->addSubview(popUp);
  w->makeKeyAndVisible();
  backdrop->layer()->addAnimationForKey(QZAnimationFactory::windowFadeInAnimationWithDuration(kFadeSeconds), "fadeIn");
  body->layer()->addAnimationForKey(QZAnimationFactory::alertShowAnimationWithDuration(kShowSeconds), "show");
  return w;
}

void dismiss(const ViewPtr& backdrop, const ViewPtr& body, std::shared_ptr<AnimationDelegate> delegate) {
  auto fall = QZAnimationFactory::alertDismissAnimationWithDuration(kDismissSeconds);
  fall->delegate = std::move(delegate);
  body->layer()->addAnimationForKey(fall, "dismiss");
  backdrop->layer()->addAnimationForKey(QZAnimationFactory::windowFadeOutAnimationWithDuration(kFadeSeconds), "fadeOut");
}

void tearDown(const ViewPtr& popUp, const ViewPtr& backdrop, const ViewPtr& body,
              const std::shared_ptr<Window>& oldKeyWindow, std::shared_ptr<Window>& alertWindow) {
  body->layer()->removeAnimationForKey("dismiss");
  backdrop->layer()->removeAnimationForKey("fadeOut");
  // The earlier window becomes key again before the pop-up's window is hidden.
  if (oldKeyWindow) oldKeyWindow->makeKeyAndVisible();
  if (alertWindow) {
    popUp->removeFromSuperview();
    alertWindow->setHidden(true);
    // This clears the caller's own pointer, so a repeated call skips the block.
    alertWindow.reset();
  }
}

}  // namespace QZPopUpWindow
