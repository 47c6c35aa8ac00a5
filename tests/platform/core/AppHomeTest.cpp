/*
 * Checks how the app's home folder is chosen and how the standard folders and tilde paths are
 * derived from it. The root is process-wide state: a test sets it or clears it with an empty
 * string, and every path asked for afterwards follows. Each test works in its own temporary folder
 * and clears the root when it ends.
 */
#include "platform/core/AppHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class AppHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test runs at the same time from sharing a folder.
    dir_ = fs::temp_directory_path() / ("apphome-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override {
    AppHome::setRoot("");
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

}  // namespace

TEST_F(AppHomeTest, FoldersAreCreatedUnderTheSetRoot) {
  AppHome::setRoot(dir_.string());
  EXPECT_EQ(AppHome::documents(), (dir_ / "Documents").string());
  EXPECT_EQ(AppHome::caches(), (dir_ / "Library/Caches").string());
  EXPECT_EQ(AppHome::preferences(), (dir_ / "Library/Preferences").string());
  EXPECT_EQ(AppHome::tmp(), (dir_ / "tmp").string());
  // Nothing here creates these folders, so asking for their paths above must have done it.
  for (const char* sub : {"Documents", "Library/Caches", "Library/Preferences", "tmp"}) {
    EXPECT_TRUE(fs::is_directory(dir_ / sub)) << sub;
  }
  EXPECT_EQ(AppHome::searchPath(SearchPathDirectory::Document), std::vector<std::string>{AppHome::documents()});
  EXPECT_EQ(AppHome::searchPath(SearchPathDirectory::Caches), std::vector<std::string>{AppHome::caches()});
}

TEST_F(AppHomeTest, RootFallsBackToTheEnvironment) {
  // An empty root means "not set", which lets the environment decide. PLATFORM_APP_HOME is taken
  // as it is, while XDG_DATA_HOME gets the bundle identifier appended.
  AppHome::setRoot("");
  ::setenv("PLATFORM_APP_HOME", (dir_ / "env").c_str(), 1);
  EXPECT_EQ(AppHome::root(), (dir_ / "env").string());
  ::unsetenv("PLATFORM_APP_HOME");
  ::setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
  AppHome::setBundleIdentifier("com.example.test");
  EXPECT_EQ(AppHome::root(), (dir_ / "xdg/com.example.test").string());
  AppHome::setBundleIdentifier("");
}

TEST_F(AppHomeTest, ExpandTildeMapsToTheRoot) {
  AppHome::setRoot(dir_.string());
  EXPECT_EQ(AppHome::expandTilde("~"), dir_.string());
  EXPECT_EQ(AppHome::expandTilde("~/Documents/a.txt"), (dir_ / "Documents/a.txt").string());
  // Only a leading tilde that stands alone or is followed by a slash is replaced; one inside a
  // path, or before a name, stays.
  EXPECT_EQ(AppHome::expandTilde("/abs/~/x"), "/abs/~/x");
  EXPECT_EQ(AppHome::expandTilde("~other"), "~other");
}
