#pragma once
// The directory, account and sign-up handlers against the fake microblog
// server on loopback, signed in as the demo company's first person with the
// company selected; a test may make chosen actions answer other bytes.
#include "mbnet/MbNetFixture.h"

#include <functional>
#include <map>
#include <mutex>

namespace mbdirectory {

using mbnet::Completion;
using platform::Value;
using platform::testing::FakeServer;
using platform::testing::runFor;
using platform::testing::runUntil;

inline constexpr const char* kCompany = "10109";
inline constexpr const char* kMe = "p01";

// Where one action's request went.
struct Sent {
  std::string method;
  std::string path;  // as the server saw it, from the base on
  bool signedRequest = false;
  bool hasSource = false;
  std::multimap<std::string, std::string> query;
  std::vector<std::pair<std::string, std::string>> form;
};

class DirectoryTest : public mbnet::MbNetTest {
 protected:
  void SetUp() override;
  // Answers the action (path after the base and company) with these bytes.
  void answerWith(const std::string& path, int status, const std::string& body);
  // Answers a route served without a signature with these bytes.
  void answerPublicWith(const std::string& method, const std::string& path, int status, const std::string& body);
  // Invokes and runs until the completion; nothing when it never came.
  std::shared_ptr<Completion> call(const std::string& action, const std::shared_ptr<QZQuery>& query = nullptr);
  // The one request the last call sent (the test fails when there is none).
  std::optional<Sent> lastSent(size_t before);
  size_t sentCount() { return microblog_->server().requestCount(); }
  // "/snsapi/10109/<suffix>" or "/snsapi/<suffix>".
  static std::string communityPath(const std::string& suffix);
  static std::string basePath(const std::string& suffix);

 private:
  std::mutex mutex_;
  std::map<std::string, std::pair<int, std::string>> overrides_;
};

// The typed result, or nullptr when the results hold another kind.
template <class T>
const T* resultAs(const Completion& c) {
  return std::any_cast<T>(&c.results);
}

}  // namespace mbdirectory
