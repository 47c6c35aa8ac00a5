#pragma once
// The navigation bar background of old systems: where the system gives
// navigation bars no appearance interface (before 5.0), every bar draws the
// picture "nav_bar_bg" over its whole rectangle; elsewhere this drawing does
// nothing and the bar keeps its own.
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/NavigationBar.h"

namespace UINavigationBar_QZ_Utility {

inline constexpr const char* kBackgroundImageName = "nav_bar_bg";

// The bar's drawing; true when it drew the picture.
bool drawRect(platform::ui::NavigationBar& bar, platform::ui::GraphicsContext& g, const platform::ui::Rect& rect);

// Puts this drawing in place for every navigation bar (once at start-up).
void install();

}  // namespace UINavigationBar_QZ_Utility
