#include "support/PlatformTest.h"

#include "platform/core/AppHome.h"
#include "platform/core/Bundle.h"
#include "platform/core/Locale.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Testing.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace platform::testing {

void PlatformTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "platform-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  appHome_ = root_ + "/home";
  resources_ = root_ + "/resources";
  fs::create_directories(appHome_);
  fs::create_directories(resources_);

  Clock::install(nullptr);
  previousHome_ = AppHome::root();
  AppHome::setRoot(appHome_);
  Bundle::setResourcesPath(resources_);
  Locale::setCurrent(Locale("zh_CN"));
  if (auto zone = TimeZone::timeZoneWithName("Asia/Shanghai")) TimeZone::setCurrent(*zone);
  RunLoop::main().setCurrentMode(RunLoopMode::Default);
  resetSingletons();
  logs_.emplace();
}

void PlatformTest::TearDown() {
  // Singletons may still write into the app home: reset them before it goes.
  resetSingletons();
  Clock::install(nullptr);
  clock_.reset();
  logs_.reset();
  std::error_code ignored;
  if (!root_.empty()) fs::remove_all(root_, ignored);
  // What writes at the process's exit (the cookie jar) goes to the process's
  // home, which the test main removes, not into a new copy of this one.
  if (!previousHome_.empty()) AppHome::setRoot(previousHome_);
}

ManualClock& PlatformTest::useManualClock(Date start) {
  clock_ = std::make_shared<ManualClock>(start.timeIntervalSince1970());
  Clock::install(clock_);
  return *clock_;
}

ManualClock& PlatformTest::manualClock() {
  if (!clock_) useManualClock();
  return *clock_;
}

void PlatformTest::writeResource(const std::string& relativePath, const std::string& contents) {
  fs::path path = fs::path(resources_) / relativePath;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

}  // namespace platform::testing
