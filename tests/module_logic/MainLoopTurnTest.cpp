// The main loop's longest-turn measure that the stall tests read.
#include "platform/core/Dispatch.h"
#include "platform/core/RunLoop.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <chrono>
#include <thread>

namespace {

using MainLoopTurnTest = PlatformTest;

TEST_F(MainLoopTurnTest, MeasuresTheLongestOutermostTurn) {
  platform::testing::resetLongestMainLoopTurn();
  // Comparing with exactly zero works because no turn has been measured since the reset.
  EXPECT_EQ(platform::testing::longestMainLoopTurn(), 0.0);
  bool ran = false;
  platform::dispatch::mainQueue().async([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ran = true;
  });
  ASSERT_TRUE(platform::testing::runUntil([&] { return ran; }));
  // The 30 ms sleep fills a single turn, so the maximum is at least 0.03 s. There is no upper
  // bound, as a sleep may last longer.
  EXPECT_GE(platform::testing::longestMainLoopTurn(), 0.03);
  platform::testing::resetLongestMainLoopTurn();
  EXPECT_EQ(platform::testing::longestMainLoopTurn(), 0.0);
}

}  // namespace
