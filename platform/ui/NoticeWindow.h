#pragma once
// Notices, toasts, progress boxes and pop-ups a screen shows go over the
// keyboard, as sheets and alerts do: each is held by a window of its own,
// above the keyboard's window and below status-bar and alert windows, at
// the place on screen of the view it is shown over (its host). The window
// takes touches only on what it holds, so the screen and the keyboard around
// a notice stay live.
//
// States of a host's notice window: none --addNoticeOverView--> shown
// (holding notices) --last notice removed--> none; shown --host leaves the
// screen--> none, its notices put back in the host, so that they go with it
// and a screen that keeps one for later finds it where it put it.
#include "platform/ui/Window.h"

#include <memory>
#include <vector>

namespace platform::ui {

class NoticeWindow : public Window {
 public:
  static constexpr double kLevel = kWindowLevelNormal + 1;

  // Shows `notice` over `host`: in the host's notice window, placed at the
  // host's rectangle on screen now. A host in no window, or in a window that
  // already shows above the keyboard, takes the notice as a subview.
  static void addNoticeOverView(const std::shared_ptr<View>& notice, const std::shared_ptr<View>& host);
  // The view a notice is shown over: its host while a notice window holds
  // it, its superview otherwise.
  static std::shared_ptr<View> hostOfNotice(const View& notice);
  // What the notice window of `host` holds, back to front.
  static std::vector<std::shared_ptr<View>> noticesOverView(const View& host);
  // The notice window holding views over `host`, or nullptr.
  static std::shared_ptr<NoticeWindow> windowOverView(const View& host);

  std::shared_ptr<View> host() const { return host_.lock(); }
  std::shared_ptr<View> hitTestWithEvent(Point p, const Event* event) override;
  void willRemoveSubview(const std::shared_ptr<View>& subview) override;

  // The host left the screen: its notices go back into it.
  void hostLeftScreen();

 private:
  std::weak_ptr<View> host_;
  std::shared_ptr<View> anchor_;
};

}  // namespace platform::ui
