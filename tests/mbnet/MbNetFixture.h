#pragma once
// The fixture of the microblog request layer: the shipped configuration
// pointed at a fake microblog server on loopback, the shipped allowed
// action paths, a test handler for "/statuses/", and fresh process-wide
// objects per test.
#include "dazarur_common/Classes/Internal/Http/QZRequestWrapper.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionSender.h"
#include "support/FakeMicroblogServer.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include "dazarur_common/Classes/Services/Model/QZQuery.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mbnet {

using platform::Value;
using platform::testing::FakeMicroblogServer;
using platform::testing::FakeServer;
using platform::testing::runFor;
using platform::testing::runUntil;

inline constexpr const char* kConsumerKey = "test-consumer-key";
inline constexpr const char* kConsumerSecret = "test-consumer-secret";

// A 4000 x 3000 JPEG of noise: a camera picture that takes a long time to
// decode.
std::string cameraSizedJpeg();

// Serves "/statuses/" in tests: the user timeline from the fake, a service
// that queues nothing, and GET, POST and transfer services whose URL the
// caller's configuration block sets.
class TestStatusesHandler : public QZServiceActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/statuses/"; }
  static std::shared_ptr<TestStatusesHandler> init();
  static int instances;
};

// A handler under another path, to tell "/group/" from "/group/statuses/".
class TestPathHandler : public QZServiceActionHander {
 public:
  explicit TestPathHandler(std::string path);
  std::string path;
  std::vector<std::string> handled;
};

// A sender that keeps the progress it is told.
class RecordingSender : public QZServiceActionSender {
 public:
  void progress(const std::shared_ptr<QZRequestProgressMonitor>& monitor) override { reports.push_back(monitor); }
  std::vector<std::shared_ptr<QZRequestProgressMonitor>> reports;
};

// What a completion block received.
struct Completion {
  bool called = false;
  int calls = 0;
  std::any results;
  std::shared_ptr<QZRequestWrapper> request;
  std::shared_ptr<QZResponseWrapper> response;
};

class MbNetTest : public PlatformTest {
 protected:
  void SetUp() override;
  // The configuration file pointing at the fake server with the test keys,
  // with `moreEntries` (plist keys and values) added.
  void writeConfiguration(const std::string& moreEntries = "");
  void TearDown() override;

  // Writes the configuration for the fake's address and the shipped
  // allowed paths (or `actionPaths` when given).
  void shipResources(const std::string& actionPathsPlist = {});
  // The shipped list, as text.
  static std::string shippedActionPaths();
  // Signs in as a person of the data set and installs the token.
  void signInAs(const std::string& personId);
  // Invokes an action and records its completion.
  std::shared_ptr<Completion> invoke(const std::string& path, const std::shared_ptr<QZQuery>& query = nullptr,
                                     const std::shared_ptr<QZServiceActionSender>& sender = nullptr,
                                     const std::string& url = {});

  // The company the fake serves; nothing for the IM fake's demo data set.
  virtual std::optional<Value> microblogDataSet() const { return std::nullopt; }

  std::unique_ptr<FakeMicroblogServer> microblog_;
  FakeServer plain_;
};

}  // namespace mbnet
