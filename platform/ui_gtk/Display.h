#pragma once
// The desktop display: a 320 × 568-point GTK window drawing the visible
// windows by level after the layout pass, the mouse as one touch, Ctrl+S
// saving a PNG of the key window to tmp/. It draws only after work, input,
// or while something on screen moves. Typed text (through the input method),
// Backspace and Return go to the first responder while our views have the
// focus; a native widget the user clicked into (a web view) takes the keys
// itself. The general pasteboard and the desktop clipboard follow each
// other. Native widgets (web views) are placed over our views at their
// window frames while nothing drawn after them covers them; a covered one
// is hidden and its last picture drawn in its place (and under it while
// it comes back); its owner hands in a newer picture when it has changed.
#include <memory>

namespace platform::ui {

class GraphicsContext;
class View;
struct Rect;

class Display {
 public:
  // Runs the GTK loop until the window closes; `zoom` 1 or 2.
  static int run(double zoom = 1);
  // Makes applicationMain use the display.
  static void install();
};

class NativeWidgetHost {
 public:
  // `widget` is a GtkWidget*; it follows the view's window frame.
  static void attach(const std::shared_ptr<View>& view, void* widget);
  static void detach(void* widget);
  // True while the display's window is up to take widgets.
  static bool isShown();
  // Draws what `widget` showed when it was last hidden (something drawn
  // over it made it step aside: an alert, a sheet, a screen presented over
  // it); false when there is no such picture of its present size.
  static bool drawCoveredPicture(void* widget, GraphicsContext& g, const Rect& bounds);
  // True while the display hides `widget` in its window because something
  // is drawn over it: what shows of it is its picture.
  static bool isCovered(void* widget);
  // A newer picture of a covered `widget` (a cairo image surface, taken
  // over): drawn in its place from the next frame on, since the widget
  // itself cannot draw while hidden. Dropped when the widget shows again
  // meanwhile or the picture is not of its view's size.
  static void takeCoveredPicture(void* widget, void* surface);
};

namespace testing {
// The display's draws since the process started.
long long displayDraws();
}  // namespace testing

}  // namespace platform::ui
