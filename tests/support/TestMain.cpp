// The main of every test executable.
#include "platform/core/Platform.h"
#include "platform/core/TimeLimitScale.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);

  // Where the tests find the tree and the build, and the pinned fonts, also
  // when a test binary is started by hand. Set before anything reads them.
  setenv("PROJECT_SOURCE_DIR", TEST_SOURCE_DIR, 0);
  setenv("PROJECT_BINARY_DIR", TEST_BINARY_DIR, 0);
  setenv("FONTCONFIG_FILE", TEST_SOURCE_DIR "/tests/fonts.conf", 0);
  setenv("PLATFORM_SHARED_HOME", TEST_BINARY_DIR "/test-shared", 0);
  // The programs a test starts (the demo back end, the application) keep
  // their clocks in the tests' zone too: a server writes its times in the
  // zone its client reads them in.
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();

  // This thread is the main thread; tests without the fixture still get an
  // app home of their own, never the user's.
  std::string home = (std::filesystem::temp_directory_path() / "platform-tests-XXXXXX").string();
  if (!mkdtemp(home.data())) home.clear();
  platform::InitOptions options;
  options.appHome = home;
  options.timeZone = "Asia/Shanghai";
  platform::init(options);
  // The HTTP engine's limits are waits too: they stretch with the others.
  platform::testing::setTimeLimitScale(platform::testing::waitScale());

  int result = RUN_ALL_TESTS();
  platform::shutdown();
  std::error_code ignored;
  if (!home.empty()) std::filesystem::remove_all(home, ignored);
  return result;
}
