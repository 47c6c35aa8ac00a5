#pragma once
// A scripted IM poll on a fake IM server: while an answer is set, every
// "/rxLite/convers/unreadCount.action" gets it as it is (any body, cut or
// wrongly typed), instead of the data set's answer.
#include "support/FakeImServer.h"

#include <memory>
#include <mutex>
#include <optional>

namespace platform::testing {

class FakeImPollRoutes {
 public:
  static constexpr const char* kPollAction = "/rxLite/convers/unreadCount.action";

  // Installs the routes; the object must outlive the server's use of them.
  static std::shared_ptr<FakeImPollRoutes> installOn(FakeImServer& server);

  void setAnswer(std::optional<FakeServer::Response> answer);
  void setBody(const std::string& body) { setAnswer(FakeServer::text(body, 200, "application/json")); }
  void setEnvelope(const Value& envelope) { setAnswer(FakeServer::json(envelope)); }

 private:
  FakeServer::Response answer(FakeServer::Response fallback) const;

  mutable std::mutex mutex_;
  std::optional<FakeServer::Response> answer_;
};

}  // namespace platform::testing
