#pragma once
// Snapshots for a person to look at: <build>/snapshots/<Suite>.<Test>/<name>.png.
// A snapshot draws one view tree only: what the display draws beside it (the
// keyboard's window with an input view or the keyboard band, other windows,
// web views) is not in it. The window tests in tests/window see those.
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform::testing {

// The path written, or "" when writing failed.
std::string saveSnapshot(const std::shared_ptr<ui::View>& view, const std::string& name);

}  // namespace platform::testing
