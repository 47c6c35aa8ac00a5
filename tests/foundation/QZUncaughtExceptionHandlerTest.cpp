/*
 * Checks what the crash handler leaves behind and how the process ends after it. Handling an
 * exception kills the process, so those tests run it in a forked child, and the parent then reads
 * the exit status and the files left on disk. The fixture stops the clock, which fixes the name of
 * the crash file, and the signed-in user id decides the folder. The remaining tests call the
 * report builder, the backtrace and the analytics hooks directly, as these return normally.
 */
#include "foundation/QZUncaughtExceptionHandler.h"

#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "foundation/QZEventAnalysis.h"
#include "foundation/QZUtility.h"
#include "platform/core/AppHome.h"
#include "platform/core/CrashHandlers.h"
#include "support/PlatformTest.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace uncaughtExceptionHandlerTestFs = std::filesystem;
using platform::Value;

// 2015-01-03 09:05:07 in Shanghai.
constexpr double kCrashMoment = 1420247107;

class QZUncaughtExceptionHandlerTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    useManualClock(platform::Date(kCrashMoment));
  }
  // The user id lives in a global manager; left set, it would break the test that needs nobody
  // signed in.
  void TearDown() override {
    QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::nullopt);
    PlatformTest::TearDown();
  }
  std::string logsFolder() { return platform::AppHome::caches() + "/me/Logs"; }

  // Runs `crash` in a child process and returns how it ended.
  template <class F>
  int inChild(F crash) {
    // The child starts with a copy of the parent's memory, so the stopped clock and the signed-in
    // user hold there too, while handlers installed in the child never reach the parent.
    pid_t pid = fork();
    if (pid == 0) {
      crash();
      // Reached only if crash() returns. _exit skips the exit handlers and buffers inherited from
      // the test runner, and status 0 makes the WIFSIGNALED checks fail.
      _exit(0);
    }
    // This is the raw wait status, to be read with WIFSIGNALED before WTERMSIG, which has a
    // meaning only for a process killed by a signal.
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }
};

TEST_F(QZUncaughtExceptionHandlerTest, AFatalSignalLeavesTheCrashFileAndKillsTheProcessWithIt) {
  QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::string("me"));
  int status = inChild([] {
    // As an installer would: a fatal signal reported as an exception.
    platform::CrashHandlers::install([](const platform::CrashReport& report) {
      // The signal number travels in the user info under kSignalKey; the handler ends the process
      // with that same signal after writing the file.
      QZException e{QZUncaughtExceptionHandler::kSignalExceptionName, report.reason,
                    Value{{QZUncaughtExceptionHandler::kSignalKey, report.signal},
                          {QZUncaughtExceptionHandler::kAddressesKey, Value::array({"frame 0", "frame 1"})}}};
      QZUncaughtExceptionHandler().handleException(e);
    });
    std::raise(SIGSEGV);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  // The name is the stopped Shanghai time, 2015-01-03 09:05:07, written as digits without
  // separators.
  const std::string file = logsFolder() + "/20150103090507.txt";
  ASSERT_TRUE(uncaughtExceptionHandlerTestFs::exists(file));
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // rfind with position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(text.str().rfind("name:UncaughtExceptionHandlerSignalExceptionName  reason:", 0), 0u);
  EXPECT_NE(text.str().find("\r\nframe 0\r\nframe 1"), std::string::npos);
}

TEST_F(QZUncaughtExceptionHandlerTest, AnExceptionEndsInAnAbort) {
  QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::string("me"));
  // Neither the signal name nor any user info is given, so the process ends in SIGABRT; the crash
  // file is written all the same.
  int status = inChild([] { QZUncaughtExceptionHandler().handleException({"NSRangeException", "index 3", nullptr}); });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  EXPECT_TRUE(uncaughtExceptionHandlerTestFs::exists(logsFolder() + "/20150103090507.txt"));
}

// Without a user id there is no log folder to write to. The handler must still end the process,
// here with the SIGBUS from the user info, and no text file may turn up anywhere under the app's
// home.
TEST_F(QZUncaughtExceptionHandlerTest, WithNobodySignedInNothingIsWritten) {
  int status = inChild([] {
    QZUncaughtExceptionHandler().handleException(
        {QZUncaughtExceptionHandler::kSignalExceptionName, "bus", Value{{QZUncaughtExceptionHandler::kSignalKey, SIGBUS}}});
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGBUS);
  for (const auto& entry : uncaughtExceptionHandlerTestFs::recursive_directory_iterator(appHome()))
    EXPECT_NE(entry.path().extension(), ".txt") << entry.path();
}

// Frames follow the header line, each after a CRLF. Null user info gives the header alone, with no
// line end after it.
TEST_F(QZUncaughtExceptionHandlerTest, TheReportHasOneLinePerFrame) {
  EXPECT_EQ(QZUncaughtExceptionHandler::reportForException({"n", "r", nullptr}), "name:n  reason:r");
  EXPECT_EQ(QZUncaughtExceptionHandler::reportForException(
                {"n", "r", Value{{QZUncaughtExceptionHandler::kAddressesKey, Value::array({"a", "b"})}}}),
            "name:n  reason:r\r\na\r\nb");
  // A stack of the wrong kind is left out.
  EXPECT_EQ(QZUncaughtExceptionHandler::reportForException(
                {"n", "r", Value{{QZUncaughtExceptionHandler::kAddressesKey, "a"}}}),
            "name:n  reason:r");
  EXPECT_FALSE(QZUncaughtExceptionHandler::backtrace().empty());
  // A backtrace holds 128 frames at most.
  EXPECT_LE(QZUncaughtExceptionHandler::backtrace().size(), 128u);
}

// The hooks must accept attributes, missing attributes and page views without logging or writing a
// file. Folders under the app's home are allowed, which is why only regular files fail the loop.
TEST_F(QZUncaughtExceptionHandlerTest, AnalyticsHooksLeaveNoTrace) {
  QZEventAnalysis::setupAnalysis();
  QZEventAnalysis::event("login_ok");
  QZEventAnalysis::eventAttributes("msg_copy", Value{{"k", 1}});
  QZEventAnalysis::eventAttributes("msg_copy", std::nullopt);
  QZEventAnalysis::beginLogPageView("page");
  QZEventAnalysis::endLogPageView("page");
  EXPECT_TRUE(logs().entries().empty());
  for (const auto& entry : uncaughtExceptionHandlerTestFs::recursive_directory_iterator(appHome())) EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}

}  // namespace
