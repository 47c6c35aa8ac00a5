#include "platform/core/CrashHandlers.h"
#include "platform/core/Intents.h"
#include "platform/core/Log.h"
#include "platform/core/LogUrl.h"
#include "platform/core/Testing.h"

#include <gtest/gtest.h>

#include <csignal>
#include <initializer_list>
#include <optional>
#include <thread>

using namespace platform;

TEST(Log, CaptureSeesLinesFromEveryThread) {
  platform::testing::LogCapture outer(false);
  {
    platform::testing::LogCapture inner(false);
    log::error("db", "open failed");
    std::thread([] { log::info("net", "reachable"); }).join();
    EXPECT_EQ(inner.count("failed"), 1u);
    EXPECT_TRUE(inner.contains("net"));
    EXPECT_EQ(inner.count(log::Level::Error), 1u);
    EXPECT_EQ(inner.text(), "E db: open failed\nI net: reachable\n");
  }
  log::warning("ui", "after");
  EXPECT_EQ(outer.entries().size(), 3u);
  outer.clear();
  EXPECT_TRUE(outer.entries().empty());
}

// Below the minimum level a line reaches no terminal, while captures still
// see it; the level is read from its names.
TEST(Log, LinesBelowTheMinimumLevelStayOffTheTerminal) {
  struct Case {
    const char* name;
    std::optional<log::Level> level;
  };
  for (const Case& c : std::initializer_list<Case>{{"debug", log::Level::Debug}, {"INFO", log::Level::Info},
                                                    {"Warning", log::Level::Warning}, {"error", log::Level::Error},
                                                    {"", std::nullopt}, {"verbose", std::nullopt}, {"info ", std::nullopt}})
    EXPECT_EQ(log::levelNamed(c.name), c.level) << c.name;

  const log::Level before = log::minimumLevel();
  platform::testing::LogCapture logs(true);
  log::setMinimumLevel(log::Level::Info);
  ::testing::internal::CaptureStderr();
  log::debug("net", "GET /rxLite/poll");
  log::info("app", "started");
  log::error("net", "refused");
  std::string terminal = ::testing::internal::GetCapturedStderr();
  log::setMinimumLevel(before);
  EXPECT_EQ(terminal.find("poll"), std::string::npos) << terminal;
  EXPECT_NE(terminal.find("I app: started"), std::string::npos) << terminal;
  EXPECT_NE(terminal.find("E net: refused"), std::string::npos) << terminal;
  EXPECT_EQ(logs.entries().size(), 3u);
}

TEST(Log, IntentsAreRecordedWithoutTheirUrlInTheLog) {
  platform::testing::LogCapture logs(false);
  recordIntent("openURL", "sibling://username=u&password=secret", Value{{"flag", "x"}});
  auto all = platform::testing::intents();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].kind, "openURL");
  EXPECT_EQ(all[0].url, "sibling://username=u&password=secret");
  EXPECT_EQ(all[0].payload["flag"], "x");
  EXPECT_FALSE(logs.contains("secret"));
  platform::testing::resetSingletons();
  EXPECT_TRUE(platform::testing::intents().empty());
}

TEST(Log, SingletonResetHooksRunInOrderAndReplaceByName) {
  std::vector<int> calls;
  platform::testing::registerSingletonReset("test.first", [&] { calls.push_back(1); });
  platform::testing::registerSingletonReset("test.second", [&] { calls.push_back(2); });
  platform::testing::registerSingletonReset("test.first", [&] { calls.push_back(3); });
  platform::testing::resetSingletons();
  EXPECT_EQ(calls, (std::vector<int>{3, 2}));
  platform::testing::registerSingletonReset("test.first", nullptr);
  platform::testing::registerSingletonReset("test.second", nullptr);
}

TEST(LogDeathTest, FatalStopsWithItsMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(log::fatal("ui", "view touched off the main thread"), "FATAL ui: view touched off the main thread");
}

TEST(LogDeathTest, CrashHandlerHearsSignalsAndExceptionsThenTheProcessDies) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto install = [] {
    CrashHandlers::install([](const CrashReport& r) {
      fprintf(stderr, "crash name=%s signal=%d reason=%s frames=%s\n", r.name.c_str(), r.signal, r.reason.c_str(),
              r.backtrace.empty() || r.backtrace.size() > 128 ? "bad" : "ok");
    });
  };
  EXPECT_EXIT(
      {
        install();
        std::raise(SIGSEGV);
      },
      ::testing::KilledBySignal(SIGSEGV), "crash name=signal signal=11 reason=.+ frames=ok");
  EXPECT_EXIT(
      {
        install();
        std::thread([] { throw std::runtime_error("bad answer"); }).join();
      },
      ::testing::KilledBySignal(SIGABRT), "crash name=std::runtime_error signal=0 reason=bad answer frames=ok\n$");
  // SIGPIPE stays ignored under the handler.
  install();
  EXPECT_EQ(std::signal(SIGPIPE, SIG_IGN), SIG_IGN);
  CrashHandlers::uninstall();
}

TEST(Log, UrlsAreLoggedWithSchemeHostAndPathOnly) {
  struct Case {
    const char* url;
    const char* logged;
  };
  const Case cases[] = {
      {"https://h.example.cn/a/b?token=secret#x", "https://h.example.cn/a/b"},
      {"https://user:secret@h.example.cn:8443/p", "https://h.example.cn:8443/p"},
      {"http://h.example.cn#password=secret", "http://h.example.cn"},
      {"lorvist://open?pwd=secret", "lorvist://open"},
      {"sibling://username=u&password=secret@host/x", "sibling://host/x"},
      {"sibling://username=u&password=secret", "sibling://"},
      {"tel:13800000000", "tel:13800000000"},
      {"mailto:me:secret@example.cn?subject=x", "mailto:example.cn"},
      {"/relative/path?secret", "/relative/path"},
      {"no scheme at all#secret", "no scheme at all"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(log::urlForLog(c.url), c.logged) << c.url;
}
