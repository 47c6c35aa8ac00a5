// Pictures of the public-account screens with a few accounts, for people to
// look at (<build>/snapshots/).
#include "PubAcctFixture.h"

#include "module/JXPublicListViewController.h"
#include "module/JXPublicTimelineViewController.h"
#include "support/Snapshot.h"

#include <filesystem>

using namespace pubacct;

namespace {

class PublicScreensSnapshotTest : public PubAcctTest {};

TEST_F(PublicScreensSnapshotTest, TheDirectoryAndThePublicTimeline) {
  // Gives the accounts a default icon file, written before the directory screen is created.
  writePicture("app_default_icon.png", 50, 50);
  Value data = FakeImServer::defaultDataSet();
  // Six accounts are served but five tiles are awaited: JX-free, the one with "0" as its second
  // value, is left out of the directory.
  data["publicAccounts"] = Value::array({accountJson("JX-news", "1", "1"), accountJson("JX-hr", "1", "0", true),
                                         accountJson("JX-it", "1", "1"), accountJson("JX-law", "1", "1"),
                                         accountJson("JX-fin", "1", "1"), accountJson("JX-free", "0", "1")});
  startServer(data);
  auto directory = JXPublicListViewController::init();
  show(directory);
  ASSERT_TRUE(runUntil([&] { return directory->tiles().size() == 5; }));
  // Lays the tiles out before the picture is taken, as their arrival in the list does not yet
  // place them on screen.
  platform::ui::View::runLayoutPass();
  std::string path = platform::testing::saveSnapshot(window, "directory");
  // The test checks that a file was written, not what it looks like; that is left to the viewer.
  EXPECT_TRUE(std::filesystem::exists(path));

  storeFolded(4);
  auto timeline = JXPublicTimelineViewController::init();
  show(timeline);
  ASSERT_TRUE(runUntil([&] { return timeline->groups().size() == 4; }));
  platform::ui::View::runLayoutPass();
  path = platform::testing::saveSnapshot(window, "public-timeline");
  EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
