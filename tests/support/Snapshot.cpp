/*
 * Draws a view to a PNG in a folder named after the running test, under the build folder taken
 * from the environment or else worked out from the running executable's own path.
 */
#include "Snapshot.h"

#include "platform/ui/Snapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace platform::testing {

std::string saveSnapshot(const std::shared_ptr<ui::View>& view, const std::string& name) {
  std::filesystem::path dir;
  if (const char* build = std::getenv("PROJECT_BINARY_DIR")) {
    dir = build;
  } else {
    // Test executables live in <build>/tests/.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    dir = ec ? std::filesystem::temp_directory_path() : exe.parent_path().parent_path();
  }
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "unknown";
  // A parameterised test has slashes in its name, which would nest folders: Suite.Case/0 becomes
  // Suite.Case_0.
  for (char& c : test)
    if (c == '/') c = '_';
  auto path = dir / "snapshots" / test / (name + ".png");
  return ui::writePNG(view, path.string()) ? path.string() : std::string();
}

}  // namespace platform::testing
