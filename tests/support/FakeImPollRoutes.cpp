/*
 * Serves one scripted answer for the unread poll under both spellings of its path. The handlers
 * hold the object weakly, so the caller must keep the returned pointer: once it is gone, or while
 * no answer is set, a poll gets a 404 with "no script".
 */
#include "support/FakeImPollRoutes.h"

namespace platform::testing {

std::shared_ptr<FakeImPollRoutes> FakeImPollRoutes::installOn(FakeImServer& server) {
  auto routes = std::make_shared<FakeImPollRoutes>();
  std::weak_ptr<FakeImPollRoutes> weak = routes;
  // The server URL usually ends with "/": the action then arrives with two.
  for (std::string path : {std::string(kPollAction), "/" + std::string(kPollAction)})
    server.server().on("POST", path, [weak](const FakeServer::Request&) {
      auto self = weak.lock();
      FakeServer::Response none = FakeServer::text("no script", 404);
      return self ? self->answer(none) : none;
    });
  return routes;
}

void FakeImPollRoutes::setAnswer(std::optional<FakeServer::Response> answer) {
  std::lock_guard lock(mutex_);
  answer_ = std::move(answer);
}

FakeServer::Response FakeImPollRoutes::answer(FakeServer::Response fallback) const {
  std::lock_guard lock(mutex_);
  return answer_ ? *answer_ : fallback;
}

}  // namespace platform::testing
