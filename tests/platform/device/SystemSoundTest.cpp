// System sounds are recorded, not heard.
#include "platform/core/Intents.h"
#include "platform/device/SystemSound.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <fstream>

using platform::device::SystemSound;

TEST_F(PlatformTest, SystemSoundsAreRecordedAsIntents) {
  // An ID of 0 means that no sound was made, here because the file does not exist.
  EXPECT_EQ(SystemSound::createSystemSoundID(appHome() + "/missing.caf"), 0u);
  std::string file = appHome() + "/ding.caf";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // used.
  std::ofstream(file) << "caf";
  auto ding = SystemSound::createSystemSoundID(file);
  ASSERT_NE(ding, 0u);
  EXPECT_EQ(SystemSound::pathOf(ding), file);

  SystemSound::play(ding);
  SystemSound::play(1004);
  SystemSound::vibrate();
  // Neither ID 0 nor a disposed ID leaves an intent, so five requests give three records.
  SystemSound::play(0);
  SystemSound::disposeSystemSoundID(ding);
  SystemSound::play(ding);

  auto intents = platform::testing::intents();
  ASSERT_EQ(intents.size(), 3u);
  EXPECT_EQ(intents[0].kind, "sound");
  EXPECT_EQ(intents[0].url, file);
  EXPECT_EQ(intents[1].kind, "sound");
  // An ID that was not created from a file is recorded by its number.
  EXPECT_EQ(intents[1].payload["sound"], 1004);
  EXPECT_EQ(intents[2].kind, "vibrate");
}
