#pragma once
// The microblog fake's profile actions, asked before the other route sets:
// a user's record by id or screen name ("users/show.json",
// "users/show/<id>.json"; an unknown one is refused with "user id or
// screen_name not found"), with counts worked out from the data set's
// "follows" (person id -> ids followed); the followed users and the
// followers in pages by cursor ("statuses/friends.json",
// "statuses/followers.json", "count" a page, "next_cursor" 0 at the end);
// following and unfollowing; and the signed-in user's new name or avatar
// ("account/update_profile.json", "account/update_profile_image.json"),
// kept in the data set for the run.
#include "support/FakeMicroblogServer.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform::testing {

class FakeMicroblogProfileRoutes {
 public:
  static constexpr const char* kUnknownUserMessage = "user id or screen_name not found";
  static constexpr int kDefaultPageSize = 10;

  static std::shared_ptr<FakeMicroblogProfileRoutes> install(FakeMicroblogServer& server);

  // A person of the data set as a full user record, counts included.
  static Value profileUserOf(const Value& data, const Value& person);

  // A raw body with a status answered for a path in place of the data set's
  // answer (wrong types, cut bodies, refusals).
  void overrideAnswer(const std::string& path, std::string body, int status = 200);
  void clearOverrides();
  // Seconds every answer of a path waits (bounded to 2 s), to catch requests in flight.
  void setDelay(const std::string& path, double seconds);
  // How many requests came for a path.
  int requestCount(const std::string& path) const;

 private:
  struct Override {
    std::string body;
    int status = 200;
  };
  std::optional<Override> overrideFor(const std::string& path);

  mutable std::mutex mutex_;
  std::map<std::string, Override> overrides_;
  std::map<std::string, double> delays_;
  std::map<std::string, int> counts_;
};

}  // namespace platform::testing
