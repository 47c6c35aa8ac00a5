/*
 * Holds notices in a window above the keyboard's, one such window per host view. Adding a notice
 * finds or makes the host's window through a shared list of weak pointers, fits it to the host's
 * place on screen and shows it. A hidden anchor view planted in the host reports when the host
 * leaves its window, and the notices then move back into the host. Removing the last notice takes
 * down the anchor and hides the window.
 */
#include "platform/ui/NoticeWindow.h"

#include "platform/core/Testing.h"

#include <algorithm>

namespace platform::ui {

namespace {

// The windows showing now; the application keeps each while it shows.
std::vector<std::weak_ptr<NoticeWindow>>& shownWindows() {
  // The list is heap-allocated and not freed, so it outlives other statics; the reset hook is
  // registered once, with it.
  static auto* list = [] {
    auto* l = new std::vector<std::weak_ptr<NoticeWindow>>();
    platform::testing::registerSingletonReset("NoticeWindow.shown", [l] {
      // Goes through a copy, so that a change to the list while a window hides cannot upset the
      // loop.
      auto all = *l;
      for (auto& weak : all)
        if (auto w = weak.lock()) w->setHidden(true);
      l->clear();
    });
    return l;
  }();
  return *list;
}

// Put in the host, it hears when the host leaves the screen.
class NoticeAnchor : public View {
 public:
  explicit NoticeAnchor(std::weak_ptr<NoticeWindow> w) : window_(std::move(w)) {}
  void didMoveToWindow() override {
    // Entering a window also calls this; having none is what counts as leaving.
    if (window()) return;
    if (auto w = window_.lock()) w->hostLeftScreen();
  }

 private:
  std::weak_ptr<NoticeWindow> window_;
};

Rect rectOnScreen(const View& host) {
  if (host.isWindow()) return host.frame();
  auto w = host.window();
  // Converting to nullptr gives window coordinates, so the window's origin is added: x 10, y 20 in
  // a window at 0, 100 becomes 10, 120.
  Rect r = host.convertRectToView(host.bounds(), nullptr);
  return w ? r.offsetBy(w->frame().x(), w->frame().y()) : r;
}

}  // namespace

std::shared_ptr<NoticeWindow> NoticeWindow::windowOverView(const View& host) {
  auto& list = shownWindows();
  // Drops dead entries first; the match below is by the host's identity.
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }), list.end());
  for (auto& weak : list)
    if (auto w = weak.lock(); w && w->host().get() == &host) return w;
  return nullptr;
}

void NoticeWindow::addNoticeOverView(const std::shared_ptr<View>& notice, const std::shared_ptr<View>& host) {
  if (!notice || !host) return;
  auto hostWindow = host->isWindow() ? std::static_pointer_cast<Window>(host) : host->window();
  if (!hostWindow || hostWindow->isHidden() || hostWindow->windowLevel() > kWindowLevelNormal) {
    host->addSubview(notice);
    return;
  }
  auto w = windowOverView(*host);
  if (!w) {
    w = std::make_shared<NoticeWindow>();
    w->setWindowLevel(kLevel);
    w->setOpaque(false);
    w->host_ = host;
    // The window owns the anchor, so the anchor points back weakly; a strong pointer would make a
    // cycle.
    w->anchor_ = std::make_shared<NoticeAnchor>(w);
    w->anchor_->setHidden(true);
    w->anchor_->setUserInteractionEnabled(false);
    host->insertSubviewAtIndex(w->anchor_, 0);
    shownWindows().push_back(w);
  }
  // Set on each call, so a host that has moved since the last notice gets its new place.
  w->setFrame(rectOnScreen(*host));
  w->addSubview(notice);
  w->setHidden(false);
}

std::shared_ptr<View> NoticeWindow::hostOfNotice(const View& notice) {
  auto sup = notice.superview();
  if (auto* w = dynamic_cast<NoticeWindow*>(sup.get()))
    if (auto host = w->host()) return host;
  return sup;
}

std::vector<std::shared_ptr<View>> NoticeWindow::noticesOverView(const View& host) {
  auto w = windowOverView(host);
  return w ? w->subviews() : std::vector<std::shared_ptr<View>>{};
}

std::shared_ptr<View> NoticeWindow::hitTestWithEvent(Point p, const Event* event) {
  auto hit = Window::hitTestWithEvent(p, event);
  // Between the notices the touch goes on to what is under the window.
  return hit.get() == this ? nullptr : hit;
}

void NoticeWindow::willRemoveSubview(const std::shared_ptr<View>& subview) {
  Window::willRemoveSubview(subview);
  auto subs = subviews();
  if (std::any_of(subs.begin(), subs.end(), [&](const auto& s) { return s != subview; })) return;
  // The last notice leaves: so does the window, and its ear in the host.
  auto keep = selfAs<NoticeWindow>();
  if (anchor_) anchor_->removeFromSuperview();
  anchor_.reset();
  host_.reset();
  setHidden(true);
}

void NoticeWindow::hostLeftScreen() {
  auto keep = selfAs<NoticeWindow>();
  // Locked before the loop, because moving the last notice out runs willRemoveSubview, which
  // resets host_.
  auto host = host_.lock();
  for (auto& notice : subviews()) {
    if (host) host->addSubview(notice);
    else notice->removeFromSuperview();
  }
}

}  // namespace platform::ui
