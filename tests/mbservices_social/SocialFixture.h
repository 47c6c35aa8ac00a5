#pragma once
// Social services against the fake microblog server with its social
// routes, signed in as a person of the demo company and connected to its
// community: invoke an action and see which queue took it, what reached the
// server and what the caller got back.
#include "mbnet/MbNetFixture.h"

#include <functional>
#include <string>

namespace mbsocial {

using mbnet::Completion;
using platform::Value;

inline constexpr const char* kDomain = "10109";

// What one action sends and what its caller gets.
struct ActionCase {
  std::string actionPath;
  std::function<std::shared_ptr<QZQuery>()> query;
  std::string verb;      // "" for a service that sends nothing
  unsigned queue = 0;    // 1 send, 2 receive, 3 transfer
  std::string suffix;    // under "/snsapi/<domain>/"
  // Checks the completion; none: the caller is never told.
  std::function<void(const Completion&)> check;
};

class SocialTest : public mbnet::MbNetTest {
 protected:
  void SetUp() override;
  // The queue holding a wrapper for the URL path (0 for none).
  static unsigned queueHolding(const std::string& path);
  // Runs one case: the request's queue, verb, URL and authorisation, then
  // the result (or that nothing completes).
  void runCase(const ActionCase& c);
};

}  // namespace mbsocial
