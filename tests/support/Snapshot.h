#pragma once
// Snapshots for a person to look at: <build>/snapshots/<Suite>.<Test>/<name>.png.
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform::testing {

// The path written, or "" when writing failed.
std::string saveSnapshot(const std::shared_ptr<ui::View>& view, const std::string& name);

}  // namespace platform::testing
