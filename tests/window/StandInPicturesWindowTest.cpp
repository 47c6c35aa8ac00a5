// The stand-in pictures as a newcomer meets them on a fresh home: the
// first-run guide's page says what it is in words, the list's top-left
// button shows its arrow on the blue bar, and the chat's first-use hint over
// its dark veil shows its text and its 我知道了 button, which closes it.
#include "ModuleWindow.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::Grab;
using testsupport::Rgb;
using testsupport::VirtualDisplay;
using testsupport::WindowRun;

constexpr Rgb kWhite{255, 255, 255};
// The guide's ink and the navigation bar's blue.
constexpr Rgb kGuideInk{31, 78, 140};
constexpr Rgb kBarBlue{46, 136, 252};

double shareNear(const Grab& g, Rgb colour, int tolerance = 40) {
  return g.share([&](Rgb p) { return p.isNear(colour, tolerance); });
}

TEST(StandInPicturesWindowTest, TheGuideTheBackButtonAndTheChatHintShowWhatTheyAre) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  WindowRun run(display);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(module_window::startPageShown(run));
  auto& user = run.driver();
  user.tap(160, 264);

  // The guide's first page: its title in the guide's ink along the top.
  auto title = [&] { return shareNear(user.grab(20, 70, 280, 36), kGuideInk); };
  ASSERT_TRUE(user.waitFor([&] { return title() > 0.05; }, 30s)) << "share of title ink: " << title();

  // Through the guide's five pages to the conversation list.
  for (int page = 0; page < 5; ++page) {
    user.drag(290, 300, 30, 300);
    std::this_thread::sleep_for(900ms);
  }
  // The list's top-left button: a white arrow on the bar's blue.
  auto back = [&] { return user.grab(4, 26, 30, 30); };
  ASSERT_TRUE(user.waitFor([&] { return shareNear(back(), kBarBlue, 30) > 0.5 && shareNear(back(), kWhite, 30) > 0.04; },
                           20s))
      << "blue " << shareNear(back(), kBarBlue, 30) << ", white " << shareNear(back(), kWhite, 30);

  // A conversation's first opening: the hint's white text and its button
  // over the veil; the button closes the hint.
  ASSERT_TRUE(module_window::firstChatRowShown(user));
  user.tap(160, 200);
  // The veil darkens the chat's light ground; without it the ground shows.
  ASSERT_TRUE(user.waitFor([&] { return user.pixel(5, 300).r < 120; }, 20s))
      << "no veil over the chat: " << user.pixel(5, 300).hex();
  auto button = [&] { return shareNear(user.grab(100, 372, 120, 36), kWhite); };
  EXPECT_TRUE(user.waitFor([&] { return button() > 0.08; }, 5s)) << "share of white in the button: " << button();
  EXPECT_GT(shareNear(user.grab(60, 220, 200, 60), kWhite), 0.04) << "the hint's text";
  user.tap(160, 390);
  EXPECT_TRUE(user.waitFor([&] { return user.pixel(5, 300).r > 150; }, 10s))
      << "the hint did not close: " << user.pixel(5, 300).hex();
}

}  // namespace
