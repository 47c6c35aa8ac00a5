// A reply killed while its video uploads, in the run command's application:
// the back end is paused (SIGSTOP) before 发送, so the upload hangs, and the
// application is killed (SIGKILL) once its draft is marked sending. The next
// start of the application on that home shows the failed-post prompt on the
// 微博 screen, each time it opens; the prompt leads to 草稿箱, where the draft
// is listed and not sending, and its resend puts one reply with its video on
// the back end.
#include "platform/core/PropertyList.h"
#include "support/SignedMicroblogClient.h"
#include "ModuleWindow.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::Grab;
using testsupport::Rgb;
using testsupport::VirtualDisplay;
using testsupport::WindowDriver;
using testsupport::WindowRun;

constexpr Rgb kKillGuidePage{0xFF, 0xFF, 0xFF};
constexpr Rgb kKillGuideStart{0x2E, 0x88, 0xFC};
constexpr Rgb kKillCardMessageButton{0x26, 0xC2, 0x07};
constexpr Rgb kKillRecordButton{0xED, 0x47, 0x3B};
// The editor's attachment card under the text, grey on the editor's white.
constexpr Rgb kKillAttachmentCard{0xED, 0xED, 0xED};
// The quoted status of a reply in the drafts list: a white box on grey.
constexpr Rgb kKillDraftQuote{0xFF, 0xFF, 0xFF};
constexpr const char* kKillText = "killed mid upload";
// 张伟's newest status, the one the 微博 screen shows first.
constexpr const char* kKillStatusId = "s036";

int pidIn(const std::string& file) {
  std::ifstream in(file);
  int pid = 0;
  in >> pid;
  return pid;
}

// The drafts of the run's company as the store holds them: how many, and how
// many are marked sending.
std::pair<int, int> storedDrafts(const std::string& home) {
  const std::string path = home + "/Library/Caches/p01/Database/102.db";
  if (!std::filesystem::exists(path)) return {0, 0};
  sqlite3* db = nullptr;
  std::pair<int, int> counts{0, 0};
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*), coalesce(sum(sending = 1), 0) FROM drafts", -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      counts = {sqlite3_column_int(st, 0), sqlite3_column_int(st, 1)};
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return counts;
}

// The share of a part of the window that is close to `colour`.
double killShare(WindowDriver& user, int x, int y, int w, int h, Rgb colour, int tolerance = 12) {
  return user.grab(x, y, w, h).share([&](Rgb p) { return p.isNear(colour, tolerance); });
}

bool killWaitNear(WindowDriver& user, int x, int y, Rgb colour, std::chrono::milliseconds timeout = 15s) {
  return user.waitFor([&] { return user.pixel(x, y).isNear(colour, 12); }, timeout);
}

// The failed-post prompt: a dark strip over the top of the 微博 screen.
bool failedPromptShown(WindowDriver& user) {
  return user.grab(0, 66, 240, 36).share([](Rgb p) { return p.r < 110 && p.g < 110 && p.b < 110; }) > 0.6;
}

class PostKillWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/lorvist-postkill-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    root_ = folder;
    home_ = root_ + "/home";
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  WindowRun::Options onHome() const {
    WindowRun::Options options;
    options.home = home_;
    return options;
  }
  std::string root_, home_;
};

TEST_F(PostKillWindowTest, AReplyKilledDuringItsUploadIsOfferedAgainAndSentOnce) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  std::string microblog, cloud, runDir;
  {
    WindowRun run(display, onHome());
    ASSERT_TRUE(module_window::startPageShown(run));
    auto& user = run.driver();
    auto waitNear = [&](int x, int y, Rgb colour, std::chrono::milliseconds timeout = 15s) {
      return killWaitNear(user, x, y, colour, timeout);
    };
    // 消息 signs the demo user in; the first run's guide is swiped through.
    user.tap(160, 264);
    ASSERT_TRUE(waitNear(10, 10, kKillGuidePage, 40s)) << user.pixel(10, 10).hex();
    ASSERT_TRUE(user.waitFor(
        [&] {
          user.drag(280, 300, 40, 300);
          return user.waitFor([&] { return user.pixel(130, 464).isNear(kKillGuideStart, 12); }, 800ms);
        },
        20s));
    std::this_thread::sleep_for(500ms);
    user.tap(130, 462);
    ASSERT_TRUE(waitNear(160, 30, module_window::kModuleBar)) << user.pixel(160, 30).hex();
    // 张伟's conversation and its first-visit hint, his card, his 微博.
    ASSERT_TRUE(module_window::firstChatRowShown(user));
    user.tap(160, 268);
    ASSERT_TRUE(user.waitFor([&] { return !user.pixel(240, 52).isNear(module_window::kModuleBar, 12); }, 5s));
    user.tap(160, 390);
    ASSERT_TRUE(waitNear(240, 52, module_window::kModuleBar)) << user.pixel(240, 52).hex();
    user.tap(30, 478);
    ASSERT_TRUE(waitNear(160, 212, kKillCardMessageButton)) << user.pixel(160, 212).hex();
    user.tap(54, 274);
    ASSERT_TRUE(waitNear(58, 175, module_window::kStatusPicture)) << user.pixel(58, 175).hex();
    EXPECT_FALSE(failedPromptShown(user));

    // 回复 with a short video of the run's camera.
    user.tap(163, 418);
    ASSERT_TRUE(waitNear(200, 180, Rgb{250, 250, 250})) << user.pixel(200, 180).hex();
    std::this_thread::sleep_for(500ms);
    user.type(kKillText);
    user.tap(96, 330);
    ASSERT_TRUE(waitNear(160, 502, kKillRecordButton)) << user.pixel(160, 502).hex();
    std::this_thread::sleep_for(500ms);
    user.tap(160, 502);
    std::this_thread::sleep_for(3s);
    user.tap(160, 502);
    // 使用 > shows once the take is kept.
    ASSERT_TRUE(user.waitFor([&] { return user.grab(250, 494, 45, 18).distinctColours() > 3; }, 10s));
    user.tap(272, 502);
    ASSERT_TRUE(waitNear(200, 180, kKillAttachmentCard)) << user.pixel(200, 180).hex();

    // The back end stops answering; 发送 starts the upload, which hangs, and
    // the application is killed once its draft is marked sending.
    microblog = run.server("microblog");
    cloud = run.server("cloud");
    runDir = run.runDir();
    const int backEnd = pidIn(runDir + "/backend.pid"), app = pidIn(runDir + "/app.pid");
    ASSERT_GT(backEnd, 0);
    ASSERT_GT(app, 0);
    ASSERT_EQ(kill(backEnd, SIGSTOP), 0);
    user.tap(277, 42);
    const bool sending = user.waitFor([&] { return storedDrafts(home_).second == 1; }, 10s);
    kill(app, SIGKILL);
    kill(backEnd, SIGCONT);
    ASSERT_TRUE(sending) << storedDrafts(home_).first << " drafts";
    run.stop();
  }
  EXPECT_EQ(storedDrafts(home_), std::make_pair(1, 1)) << "the kill leaves the draft marked sending";

  WindowRun run(display, onHome());
  ASSERT_TRUE(module_window::startPageShown(run));
  auto& user = run.driver();
  auto waitNear = [&](int x, int y, Rgb colour, std::chrono::milliseconds timeout = 15s) {
    return killWaitNear(user, x, y, colour, timeout);
  };
  const auto plist = platform::PropertyList::readFile(run.runDir() + "/resources/dazarur_conf.plist");
  ASSERT_TRUE(plist);
  testsupport::SignedMicroblogClient backEnd(run.server("cloud"), run.server("microblog"),
                                              plist->value("dazarur.deploy.oAuthConsumerKey", ""),
                                              plist->value("dazarur.deploy.oAuthConsumerSecret", ""));
  ASSERT_TRUE(backEnd.signIn());
  auto replies = [&] {
    auto [status, comments] = backEnd.call("GET", "statuses/comments.json", {{"id", kKillStatusId}, {"count", "200"}});
    std::vector<platform::Value> out;
    if (status == 200 && comments.is_array())
      for (const auto& c : comments)
        if (c.value("text", "") == kKillText) out.push_back(c);
    return out;
  };
  EXPECT_TRUE(replies().empty()) << "the killed run's reply never reached the back end";

  // The next start: 消息, 张伟's card, his 微博 with the prompt, twice.
  user.tap(160, 264);
  ASSERT_TRUE(waitNear(160, 30, module_window::kModuleBar, 40s)) << user.pixel(160, 30).hex();
  ASSERT_TRUE(module_window::firstChatRowShown(user));
  user.tap(160, 268);
  ASSERT_TRUE(waitNear(240, 52, module_window::kModuleBar)) << user.pixel(240, 52).hex();
  std::this_thread::sleep_for(500ms);
  user.tap(30, 478);
  ASSERT_TRUE(waitNear(160, 212, kKillCardMessageButton)) << user.pixel(160, 212).hex();
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    user.tap(54, 274);
    ASSERT_TRUE(waitNear(58, 175, module_window::kStatusPicture, 15s)) << user.pixel(58, 175).hex();
    ASSERT_TRUE(user.waitFor([&] { return failedPromptShown(user); }, 3s)) << user.pixel(120, 85).hex();
    if (visit == 1) break;
    user.tap(30, 42);
    ASSERT_TRUE(waitNear(160, 212, kKillCardMessageButton)) << user.pixel(160, 212).hex();
  }
  EXPECT_EQ(storedDrafts(home_), std::make_pair(1, 0));
  EXPECT_EQ(run.countLines("was cut off by an earlier run"), 1u);

  // The prompt opens 草稿箱: the reply is listed, with no sending mark beside
  // its kind; a tap opens it with its video, and 发送 sends it.
  user.tap(120, 85);
  ASSERT_TRUE(user.waitFor([&] { return killShare(user, 20, 130, 280, 25, kKillDraftQuote, 4) > 0.8; }, 10s))
      << user.pixel(100, 140).hex();
  EXPECT_LE(user.grab(120, 70, 100, 18).distinctColours(), 2u) << "no 发送中 beside 回复";
  user.tap(160, 100);
  ASSERT_TRUE(waitNear(200, 180, kKillAttachmentCard)) << user.pixel(200, 180).hex();
  std::this_thread::sleep_for(1s);
  user.tap(277, 42);
  ASSERT_TRUE(user.waitFor([&] { return replies().size() == 1; }, 30s)) << run.output();
  std::this_thread::sleep_for(2s);
  auto sent = replies();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].contains("attachment") || sent[0].contains("pictures")) << sent[0].dump();
  EXPECT_TRUE(user.waitFor([&] { return storedDrafts(home_).first == 0; }, 10s));
}

}  // namespace
