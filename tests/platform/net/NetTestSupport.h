/*
 * Lets a test start a request, drive the run loop until an outcome is counted, and then compare
 * what was recorded. The fixture runs a fake server for the length of each test and builds URLs on
 * it. The recorder attaches its blocks to a request, so it must be called before the request
 * starts.
 */
#pragma once
// The fixture of the network tests: a fake server on loopback and a request
// that records what it reported.
#include "platform/core/Dispatch.h"
#include "platform/net/HttpRequest.h"
#include "support/FakeServer.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <memory>
#include <string>
#include <vector>

namespace nettest {

using platform::testing::FakeServer;
using platform::testing::runUntil;

// What one request reported, on which thread.
struct Reports {
  int finished = 0;
  int failed = 0;
  int started = 0;
  bool offMain = false;
  std::vector<long long> sent, received;
  int errorCode = 0;
  int total() const { return finished + failed; }
};

// Each block holds its own share of the record, so it stays valid even if a block fires after the
// test has dropped its pointer.
inline std::shared_ptr<Reports> watch(const std::shared_ptr<platform::net::HttpRequest>& r) {
  auto reports = std::make_shared<Reports>();
  r->setStartedBlock([reports](const auto&) { reports->started++; });
  r->setCompletionBlock([reports](const auto&) {
    reports->finished++;
    reports->offMain |= !platform::isMainThread();
  });
  r->setFailedBlock([reports](const auto& req) {
    reports->failed++;
    reports->offMain |= !platform::isMainThread();
    reports->errorCode = req->error() ? req->error()->code : -1;
  });
  // Just the first number of each progress call is kept, for sum() to add up.
  r->setBytesSentBlock([reports](long long d, long long) { reports->sent.push_back(d); });
  r->setBytesReceivedBlock([reports](long long d, long long) { reports->received.push_back(d); });
  return reports;
}

inline long long sum(const std::vector<long long>& v) {
  long long s = 0;
  for (auto x : v) s += x;
  return s;
}

class NetTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(server.start());
  }
  void TearDown() override {
    server.stop();
    PlatformTest::TearDown();
  }
  std::string url(const std::string& path) const { return server.baseURL() + path; }

  FakeServer server;
};

}  // namespace nettest
