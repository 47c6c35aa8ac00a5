#pragma once
// What the window tests of the messaging module share: the start page's and
// the module's marks as the window shows them, and the way in as a new user
// takes it (the 消息 Messages button, then the first entry's guide).
#include "platform/core/Data.h"
#include "platform/core/Json.h"
#include "support/RunLoopDriving.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace module_window {

using namespace std::chrono_literals;
using testsupport::Rgb;
using testsupport::WindowDriver;

// The start page: its header, its 消息 Messages button and the page's grey
// ground beside its panels (where the launch picture, blue from its top to
// its bottom, shows colours close to the header's and the button's).
inline constexpr Rgb kPageHeader{1, 174, 240};
inline constexpr Rgb kEntryButtonBlue{46, 136, 252};
inline constexpr int kEntryX = 20, kEntryY = 264;
inline constexpr Rgb kPageGround{238, 241, 245};
inline constexpr int kGroundX = 4, kGroundY = 300;
// The module's navigation bar, right of its title; its top-left button.
inline constexpr Rgb kModuleBar{26, 133, 255};
inline constexpr int kBarX = 300, kBarY = 40;
inline constexpr int kBackX = 30, kBackY = 40;
// The picture of a status in the demo's timelines (the post editor's way in).
inline constexpr Rgb kStatusPicture{0x22, 0x86, 0xDC};
// The guide's first page, and the button of its last page.
inline constexpr Rgb kGuideWhitePage{255, 255, 255};
inline constexpr Rgb kGuideButton{46, 136, 252};
inline constexpr int kGuideButtonX = 130, kGuideButtonY = 464;

inline bool pageShown(WindowDriver& user) {
  return user.pixel(kBarX, kBarY).isNear(kPageHeader) && user.pixel(kEntryX, kEntryY).isNear(kEntryButtonBlue) &&
         user.pixel(kGroundX, kGroundY).isNear(kPageGround, 8);
}

// What the window showed instead, for a failure's message: a column of
// colours down the entry button's left edge, and the bar's corner.
inline std::string pageProfile(WindowDriver& user) {
  std::string out = "bar " + user.pixel(kBarX, kBarY).hex() + ", ground " + user.pixel(kGroundX, kGroundY).hex() +
                    ", down x=" + std::to_string(kEntryX) + ":";
  for (int y = 20; y < 568; y += 40) out += " " + std::to_string(y) + "=" + user.pixel(kEntryX, y).hex();
  return out;
}
inline bool moduleShown(WindowDriver& user) { return user.pixel(kBarX, kBarY).isNear(kModuleBar); }

// The page shown and taking clicks: while the module slides away the page
// shows as its picture, and the web view itself comes back once it is gone.
inline bool pageSettled(WindowDriver& user, std::chrono::milliseconds timeout) {
  if (!user.waitFor([&] { return pageShown(user); }, timeout)) return false;
  std::this_thread::sleep_for(600ms);
  return pageShown(user);
}

// The run's window up, with the start page drawn in it.
inline ::testing::AssertionResult startPageShown(testsupport::WindowRun& run) {
  if (!run.started()) return ::testing::AssertionFailure() << "the run command did not start";
  if (!run.waitForLine("start page loaded", 90s)) return ::testing::AssertionFailure() << run.output();
  auto& user = run.driver();
  // The window of a run on a busy processor can map well after its page loaded.
  if (!user.waitForWindow(30s)) return ::testing::AssertionFailure() << "no window";
  // Shown, and still shown a moment later: the launch picture is gone and the
  // page itself takes the taps that follow.
  if (!pageSettled(user, 40s)) return ::testing::AssertionFailure() << "no page: " << pageProfile(user);
  return ::testing::AssertionSuccess();
}

// The first entry of an installation shows the animated guide: swiped
// through and ended with its button, as a new user does.
inline bool passGuide(WindowDriver& user) {
  // Its pages are white where the page's header and the module's bar are blue.
  auto guideShown = [&] {
    return user.pixel(10, 10).isNear(kGuideWhitePage, 8) && user.pixel(kBarX, kBarY).isNear(kGuideWhitePage, 8);
  };
  if (!user.waitFor(guideShown, 10s)) return false;
  auto lastPage = [&] { return user.pixel(kGuideButtonX, kGuideButtonY).isNear(kGuideButton); };
  for (int swipe = 0; swipe < 8 && !lastPage(); ++swipe) {
    user.drag(280, 300, 40, 300);
    user.waitFor(lastPage, 700ms);
  }
  user.tap(kGuideButtonX, kGuideButtonY);
  return true;
}

// 消息 from the start page, the first entry's guide passed: the module's
// bar shows.
inline ::testing::AssertionResult moduleEntered(WindowDriver& user) {
  user.tap(kEntryX, kEntryY);
  if (!passGuide(user)) return ::testing::AssertionFailure() << "no guide: " << user.pixel(10, 10).hex();
  if (!user.waitFor([&] { return moduleShown(user); }, 40s))
    return ::testing::AssertionFailure() << "no module: " << user.pixel(kBarX, kBarY).hex();
  return ::testing::AssertionSuccess();
}

// The page's user name field, clear of the page's scroll bar, which takes
// the right edge once the log grows.
inline constexpr int kUserNameX = 160, kUserNameY = 180;
// An alert's panel in the middle of the window, and its one button.
inline constexpr Rgb kAlertPanel{247, 247, 247};
inline constexpr int kPanelX = 50, kPanelY = 250;
inline constexpr int kAlertButtonX = 160, kAlertButtonY = 311;

// 消息 with a name the back end does not know: the refused sign-in's alert
// comes up over the page.
inline ::testing::AssertionResult refusedSignInAlertShown(testsupport::WindowRun& run) {
  auto& user = run.driver();
  user.tap(kUserNameX, kUserNameY);
  for (int i = 0; i < 8; ++i) user.key("BackSpace");
  user.type("nobody");
  user.tap(kEntryX, kEntryY);
  if (!run.waitForLine("用户名或密码错误", 20s)) return ::testing::AssertionFailure() << run.output();
  if (!user.waitFor([&] { return user.pixel(kPanelX, kPanelY).isNear(kAlertPanel, 8); }, 5s))
    return ::testing::AssertionFailure() << "no alert: " << user.pixel(kPanelX, kPanelY).hex();
  return ::testing::AssertionSuccess();
}

// Until two looks a moment apart show the same: the list at rest.
inline void settle(WindowDriver& user) {
  testsupport::Grab before = user.grab(0, 64, 320, 450);
  user.waitFor(
      [&] {
        std::this_thread::sleep_for(150ms);
        testsupport::Grab now = user.grab(0, 64, 320, 450);
        const bool same = now.pixels == before.pixels;
        before = std::move(now);
        return same;
      },
      3s);
}

// Until the whole window shows the same in three looks a moment apart: a
// push's or a pop's slide, a scroll's glide or a keyboard's rise come to
// their end, however long a busy machine takes for them. A screen that
// never rests (an animation) ends the wait at its time-out. The moment
// stretches with the run's waits (up to fourfold): a sanitized build draws
// an animation's frames that much further apart.
inline void atRest(WindowDriver& user, std::chrono::milliseconds timeout = 5s) {
  testsupport::Grab before = user.shot();
  int same = 0;
  const auto moment = std::min(platform::testing::scaledWait(150ms), std::chrono::milliseconds(600));
  user.waitFor(
      [&] {
        std::this_thread::sleep_for(moment);
        testsupport::Grab now = user.shot();
        same = now.pixels == before.pixels ? same + 1 : 0;
        before = std::move(now);
        return same >= 2;
      },
      timeout);
}

// The conversation list's first row (移动开发部, pinned) drawn under a tap at
// (160, 200), with its avatar, and the list at rest: the conversations come
// with the first sync, after the list itself shows, so a tap on the list's
// banner alone can land on an empty list.
inline constexpr Rgb kPinnedChatRow{235, 243, 253};
inline ::testing::AssertionResult firstChatRowShown(WindowDriver& user) {
  const bool drawn = user.waitFor(
      [&] {
        return user.pixel(300, 215).isNear(kPinnedChatRow, 4) && user.grab(10, 178, 48, 48).distinctColours() > 4;
      },
      10s);
  if (!drawn)
    return ::testing::AssertionFailure() << "no first conversation row: " << user.pixel(300, 215).hex() << ", "
                                         << user.grab(10, 178, 48, 48).distinctColours() << " colours in its avatar";
  settle(user);
  return ::testing::AssertionSuccess();
}

// From the conversation list just shown, as a user goes to a status: 张伟's
// conversation past its first-visit hint, his avatar, his card's 微博, and
// his newest status with its picture.
inline constexpr Rgb kCardMessageButton{0x26, 0xC2, 0x07};
inline ::testing::AssertionResult openZhangWeisNewestStatus(WindowDriver& user) {
  auto near = [&](int x, int y, Rgb colour) { return user.pixel(x, y).isNear(colour, 12); };
  auto waitNear = [&](int x, int y, Rgb colour) { return user.waitFor([&] { return near(x, y, colour); }, 15s); };
  if (auto shown = firstChatRowShown(user); !shown) return shown;
  user.tap(160, 268);
  // The chat's first-visit hint dims the bar; its 我知道了 ends it.
  if (!user.waitFor([&] { return !near(240, 52, kModuleBar); }, 5s))
    return ::testing::AssertionFailure() << "no chat hint: " << user.pixel(240, 52).hex();
  user.tap(160, 390);
  if (!waitNear(240, 52, kModuleBar)) return ::testing::AssertionFailure() << "the hint stays: " << user.pixel(240, 52).hex();
  user.tap(30, 478);
  if (!waitNear(160, 212, kCardMessageButton)) return ::testing::AssertionFailure() << "no card: " << user.pixel(160, 212).hex();
  atRest(user);
  user.tap(54, 274);
  if (!waitNear(58, 175, kStatusPicture)) return ::testing::AssertionFailure() << "no status: " << user.pixel(58, 175).hex();
  return ::testing::AssertionSuccess();
}

// A list moved up from `fromY` to `toY` and let go at rest, so that it does
// not fling past rows, then left to settle.
inline void scrollUpAtRest(WindowDriver& user, int fromY = 500, int toY = 70) {
  user.press(160, fromY);
  for (int y = fromY - 10; y >= toY; y -= 10) {
    user.moveTo(160, y);
    std::this_thread::sleep_for(15ms);
  }
  std::this_thread::sleep_for(200ms);
  user.moveTo(160, toY);
  std::this_thread::sleep_for(50ms);
  user.release();
  settle(user);
}

// The README's way in on a fresh home: the start page, 消息 Messages as the
// run's user, and the first entry's guide passed.
inline ::testing::AssertionResult enteredAsDemo(testsupport::WindowRun& run) {
  if (auto shown = startPageShown(run); !shown) return shown;
  auto& user = run.driver();
  user.tap(160, kEntryY);
  if (!run.waitForLine("signed in as demo", 30s)) return ::testing::AssertionFailure() << run.output();
  if (!passGuide(user)) return ::testing::AssertionFailure() << "no guide";
  return ::testing::AssertionSuccess();
}

// The share of dark pixels in a strip of the window: text drawn there.
inline double inkIn(WindowDriver& user, int x, int y, int width, int height) {
  return user.grab(x, y, width, height).share([](Rgb p) { return p.r < 200 && p.g < 200 && p.b < 200; });
}

// From the conversation list at its top: down to 信息中心, found by its
// avatar (which a row may draw a moment after the row itself), opened.
inline constexpr Rgb kInfoCentreTop{221, 49, 171}, kInfoCentreMiddle{109, 145, 119};
inline ::testing::AssertionResult openInformationCentre(WindowDriver& user) {
  int accountY = -1;
  auto findAccount = [&] {
    const testsupport::Grab column = user.grab(30, 70, 1, 450);
    for (int y = 70; y < 500; y += 2)
      if (column.at(30, y).isNear(kInfoCentreTop, 12) && column.at(30, y + 20).isNear(kInfoCentreMiddle, 12)) {
        accountY = y;
        return true;
      }
    return false;
  };
  for (int drag = 0; drag < 6 && accountY < 0; ++drag) {
    scrollUpAtRest(user, 480, 200);
    user.waitFor(findAccount, 1500ms);
  }
  if (accountY < 0) return ::testing::AssertionFailure() << "no 信息中心 row";
  user.tap(160, accountY + 10);
  return ::testing::AssertionSuccess();
}

// In 信息中心's chat: its menu 服务台 drawn along the bottom, then its IT 应用
// above it, tapped; the light application's page then loads.
inline ::testing::AssertionResult openItApplication(WindowDriver& user) {
  if (!user.waitFor([&] { return inkIn(user, 70, 540, 50, 14) > 0.05; }, 10s)) return ::testing::AssertionFailure() << "no menu";
  settle(user);
  user.tap(94, 547);
  if (!user.waitFor([&] { return inkIn(user, 70, 480, 50, 14) > 0.05; }, 10s))
    return ::testing::AssertionFailure() << "no IT 应用";
  settle(user);
  user.tap(94, 487);
  return ::testing::AssertionSuccess();
}

// The demo company with the back end's test switches set (what it refuses,
// and when), written as `name` into `folder`; its path, or nothing.
inline std::string demoCompanyWithSwitches(const std::string& folder, const std::string& name,
                                           const platform::Value& switches) {
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  if (!source) return {};
  auto text = platform::Data::dataWithContentsOfFile(std::string(source) + "/tools/demo_backend/data/demo-company.json");
  if (!text) return {};
  auto data = platform::json::parse(text->view());
  if (!data || !data->is_object()) return {};
  (*data)["testSwitches"] = switches;
  const std::string path = folder + "/" + name;
  auto bytes = platform::json::write(*data);
  if (!bytes || !platform::Data::fromString(*bytes).writeToFileAtomically(path)) return {};
  return path;
}

}  // namespace module_window
