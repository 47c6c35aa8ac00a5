/*
 * Tracks when a window is shown or hidden and reports it to the shared application, which also
 * holds the key window. Each change from hidden to visible takes a fresh number from one shared
 * counter. A root controller's view is swapped in between its appearance calls and resized to the
 * bounds at layout.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/UiLog.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

namespace {
std::uint64_t nextShownOrder = 1;
}

std::shared_ptr<Window> Window::initWithFrame(const Rect& frame) {
  auto w = std::make_shared<Window>();
  w->setFrame(frame);
  return w;
}

// The base call hides the window without reporting a hide to the application.
Window::Window() { View::setHidden(true); }

Window::~Window() = default;

void Window::setWindowLevel(double level) {
  level_ = level;
  if (!isHidden()) Application::sharedApplication().windowDidShow(selfAs<Window>());
}

void Window::setHidden(bool hidden) {
  detail::checkMainThread("Window::setHidden");
  bool was = isHidden();
  View::setHidden(hidden);
  if (was == hidden) return;
  if (hidden) {
    Application::sharedApplication().windowDidHide(this);
  } else {
    // Numbered before the application is told: windows A and B get 1 and 2, and A hidden and shown
    // again gets 3.
    shownOrder_ = nextShownOrder++;
    Application::sharedApplication().windowDidShow(selfAs<Window>());
  }
}

void Window::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
}

void Window::makeKeyWindow() { Application::sharedApplication().makeKey(selfAs<Window>()); }

bool Window::isKeyWindow() const { return Application::sharedApplication().keyWindow().get() == this; }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  detail::checkMainThread("Window::setRootViewController");
  if (root_ == controller) return;
  auto old = root_;
  // Checked first because view() would load a view only to remove it.
  if (old && old->isViewLoaded()) {
    if (!isHidden()) old->beginAppearanceTransition(false, false);
    old->view()->removeFromSuperview();
    if (!isHidden()) old->endAppearanceTransition();
  }
  root_ = std::move(controller);
  if (!root_) return;
  // May load the view, so viewDidLoad precedes will-appear.
  auto v = root_->view();
  v->setFrame(bounds());
  v->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  root_->beginAppearanceTransition(true, false);
  addSubview(v);
  root_->endAppearanceTransition();
}

void Window::layoutSubviews() {
  // A root view now placed under another superview keeps its frame.
  if (root_ && root_->isViewLoaded() && root_->view()->superview().get() == this) root_->view()->setFrame(bounds());
}

std::shared_ptr<Responder> Window::nextResponder() const { return Application::sharedApplication().shared(); }

}  // namespace platform::ui
