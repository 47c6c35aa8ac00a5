#pragma once
// The microblog fake's account-side actions: the unread counters
// "statuses/v4/unread.json", the joined networks "network/list.json", a
// user's record "users/show.json" and the push device token
// "client/store_device.json" / "client/remove_device.json". Counters come
// from the data set's "unread" map (person id -> answer) when it has one,
// else from a demo answer; the networks are the data set's company plus
// its "networks" list.
#include "support/FakeMicroblogServer.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform::testing {

class FakeMicroblogAccountRoutes {
 public:
  // Registers the routes on the server; the object steers them.
  static std::shared_ptr<FakeMicroblogAccountRoutes> install(FakeMicroblogServer& server);

  // The demo counters of a person of the data set.
  static Value demoUnreadOf(const Value& data, const std::string& personId);
  // The joined networks the data set describes.
  static Value networksOf(const Value& data);

  // The status the unread action answers with (200: the counters).
  void setUnreadStatus(int status) { unreadStatus_ = status; }
  // Seconds each unread answer waits before it goes (bounded to 2 s).
  void setUnreadDelay(double seconds) { unreadDelay_ = seconds; }
  // The status the network list answers with (200: the list).
  void setNetworkListStatus(int status) { networkListStatus_ = status; }
  // A raw JSON body (status 200) answered for one of these paths in place
  // of the data set's answer.
  void overrideAnswer(const std::string& path, std::string body);
  void clearOverrides();

 private:
  std::optional<std::string> overrideFor(const std::string& path);

  std::mutex mutex_;
  std::map<std::string, std::string> overrides_;
  std::atomic<int> unreadStatus_{200};
  std::atomic<double> unreadDelay_{0};
  std::atomic<int> networkListStatus_{200};
};

}  // namespace platform::testing
