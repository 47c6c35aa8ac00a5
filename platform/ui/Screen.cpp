/*
 * Keeps the one shared screen object, built on first use, and registers its reset by name during
 * static initialisation.
 */
#include "platform/ui/Screen.h"

#include "platform/core/Testing.h"

namespace platform::ui {

Screen& Screen::mainScreen() {
  static Screen screen;
  return screen;
}

namespace {
[[maybe_unused]] const bool kScreenResetRegistered = [] {
  platform::testing::registerSingletonReset("ui.screen", [] { Screen::mainScreen().reset(); });
  return true;
}();
}  // namespace

}  // namespace platform::ui
