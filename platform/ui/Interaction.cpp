/*
 * Plays gestures and typing as a user would make them, for tests. Touches are sent as events to
 * the shared application, and typed characters go through the Keyboard's keys. Between the phases
 * of a gesture interactionPass() lets time or queued work go on, so that timers and handlers run
 * before the next touch arrives.
 */
#include "platform/ui/Interaction.h"

#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiLog.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::testing {

using namespace platform::ui;

namespace {

void send(TouchPhase phase, Point p) {
  Event e = Event::touchEvent(phase, p);
  Application::sharedApplication().sendEvent(e);
}

// Advances a manual clock (firing its timers), else only drains the queue.
void interactionPass(double seconds) {
  if (auto* manual = dynamic_cast<ManualClock*>(&Clock::current())) manual->advance(seconds);
  else dispatch::drainMainQueue();
}

}  // namespace

Point screenCenterOf(const std::shared_ptr<View>& view) {
  auto w = view->window();
  if (!w) {
    detail::log("testing: the view is not in a window");
    return {};
  }
  // Pending layout is done first, or the centre would come from old frames.
  View::runLayoutPass();
  // A null target gives window coordinates; the window's origin then makes them screen
  // coordinates.
  Point c = view->convertPointToView({view->bounds().midX(), view->bounds().midY()}, nullptr);
  return {c.x + w->frame().x(), c.y + w->frame().y()};
}

// Each touch is held for 0.05 seconds and followed by another 0.05, so on a manual clock repeated
// taps begin 0.1 seconds apart.
void tap(Point p, int taps) {
  for (int i = 0; i < taps; ++i) {
    send(TouchPhase::Began, p);
    interactionPass(0.05);
    send(TouchPhase::Ended, p);
    interactionPass(0.05);
  }
  dispatch::drainMainQueue();
}

void tap(const std::shared_ptr<View>& view, int taps) { tap(screenCenterOf(view), taps); }

void longPress(Point p, double seconds) {
  send(TouchPhase::Began, p);
  interactionPass(seconds);
  send(TouchPhase::Ended, p);
  dispatch::drainMainQueue();
}

// Time passes before each move, not after it. From x 0 to 100 in 5 steps over 0.15 seconds, moves
// come 0.03 seconds apart at 20, 40, 60, 80 and 100. The last move is already at the end point,
// and the touch ends there with no more time passing.
void drag(Point from, Point to, double seconds, int steps) {
  if (steps < 1) steps = 1;
  send(TouchPhase::Began, from);
  for (int i = 1; i <= steps; ++i) {
    interactionPass(seconds / steps);
    double k = static_cast<double>(i) / steps;
    send(TouchPhase::Moved, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
  }
  send(TouchPhase::Ended, to);
  dispatch::drainMainQueue();
}

void swipe(Point from, Point to) { drag(from, to, 0.15, 5); }

// Stops at the first character not taken; those before it stay typed. The queue is drained after
// each one, so the next character meets whatever first responder that work has left.
bool typeText(const std::string& text) {
  for (auto& c : TextInput::composedCharacters(text)) {
    bool taken = c == "\n" ? Keyboard::returnKey() : c == "\b" ? Keyboard::deleteBackward() : Keyboard::insertText(c);
    if (!taken) {
      detail::log("testing: no first responder takes the typed text");
      return false;
    }
    dispatch::drainMainQueue();
  }
  return true;
}

}  // namespace platform::testing
