#pragma once
// The fixture of platform and system tests: a temporary app home and
// resources folder per test, zh_CN, Asia/Shanghai, fresh singletons and a
// log capture; a manual clock on request.
#include "platform/core/Clock.h"
#include "platform/core/Date.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::testing {

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Installs a manual clock at `start`; timers, delays and animations then
  // move only with advance().
  ManualClock& useManualClock(Date start = Date(1700000000.0));
  // The installed manual clock (useManualClock first).
  ManualClock& manualClock();
  void advance(double seconds) { manualClock().advance(seconds); }

  const std::string& appHome() const { return appHome_; }
  const std::string& resourcesPath() const { return resources_; }
  // Writes a file under the resources folder, making its folders.
  void writeResource(const std::string& relativePath, const std::string& contents);

  LogCapture& logs() { return *logs_; }
  // Whether every captured line holding `text` was written at `level`, and
  // there was at least one.
  ::testing::AssertionResult loggedOnlyAt(std::string_view text, log::Level level) {
    size_t seen = 0;
    for (const auto& e : logs_->entries()) {
      if (e.message.find(text) == std::string::npos) continue;
      ++seen;
      if (e.level != level)
        return ::testing::AssertionFailure() << "\"" << e.message << "\" is a " << log::levelName(e.level) << " line";
    }
    if (!seen) return ::testing::AssertionFailure() << "no line holds \"" << text << "\"";
    return ::testing::AssertionSuccess();
  }

 private:
  std::string root_, appHome_, resources_;
  // The process's own home, given back when the test ends.
  std::string previousHome_;
  std::shared_ptr<ManualClock> clock_;
  std::optional<LogCapture> logs_;
};

}  // namespace platform::testing

using platform::testing::PlatformTest;
