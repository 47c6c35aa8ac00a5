#pragma once
// Touches made by tests through the application's single entry. When a
// manual clock is installed the gestures advance it; otherwise they happen
// at once.
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace platform::ui {
class View;
}

namespace platform::testing {

// Points are in screen coordinates.
void tap(ui::Point screenPoint, int taps = 1);
// At the centre of the view (which must be in a shown window).
void tap(const std::shared_ptr<ui::View>& view, int taps = 1);
void longPress(ui::Point screenPoint, double seconds = 0.6);
// Moves in `steps` over `seconds`.
void drag(ui::Point from, ui::Point to, double seconds = 0.3, int steps = 10);
void swipe(ui::Point from, ui::Point to);
// Types into the first responder through the keyboard's keys, one composed
// character at a time: "\n" is the return key, "\b" the backspace. False
// (with a log line) when no first responder takes text.
bool typeText(const std::string& text);
// The centre of a view in screen coordinates.
ui::Point screenCenterOf(const std::shared_ptr<ui::View>& view);

}  // namespace platform::testing
