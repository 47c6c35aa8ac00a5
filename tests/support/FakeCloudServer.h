#pragma once
// The fake cloud authentication server on the fake-server kit: the cloud
// actions under "/3vav/" and, on the root of the same host, the open-system
// account API (FakeOpenSystemServer). The company and persons are those of
// the IM fake's data set; the data set's optional "cloud" section adds the
// company's parameters, app id and instance name, the sign-in password and
// the company logo. The authentication hands out the IM server URL given
// with setImServerURL.
#include "platform/core/Value.h"
#include "support/FakeOpenSystemServer.h"
#include "support/FakeServer.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform::testing {

class FakeCloudServer {
 public:
  static constexpr const char* kBasePath = "/3vav";

  FakeCloudServer();
  explicit FakeCloudServer(const Value& dataSet);

  [[nodiscard]] bool start(int port = 0) { return server_.start(port); }
  void stop() { server_.stop(); }
  // "127.0.0.1:<port>": the host as the settings name it.
  std::string host() const;
  // "http://127.0.0.1:<port>/3vav"
  std::string cloudBaseURL() const { return server_.baseURL() + kBasePath; }
  FakeServer& server() { return server_; }
  FakeOpenSystemServer& openSystem() { return openSystem_; }

  void setImServerURL(std::string url);
  // The web host whose light applications "/getLightAppURL.action" names
  // ("<base>/lightapp/<app id>.html" with the address parameter as query);
  // without one the answer names a page on 127.0.0.1.
  void setWebBaseURL(std::string url);
  // Instructions waiting for a user; delivered once.
  void setInstructionsForUser(const std::string& userName, const Value& list);
  // The logo bytes and their time; the first "lastUpdateTime" ask after a
  // change gets them.
  void setLogo(const std::string& bytes, const std::string& lastUpdateTime);
  // Refuses the next requests to a cloud action ("/auth.action"...) with
  // HTTP `status` (0: answers again).
  void failAction(const std::string& action, int status);
  Value companyParams() const;
  // Where a creator's answer to a join request goes ("/aPPPushMessage.action"
  // with its "groupid", "userid" and "updateFlag"); false refuses it as an
  // unknown request. Without one every answer of a signed-in user is taken.
  void setJoinRequestAnswer(std::function<bool(const std::string& groupId, const std::string& personId, bool accepted)> answer);

 private:
  FakeServer::Response handle(const std::string& action, const FakeServer::Request& request);

  FakeServer server_;
  FakeOpenSystemServer openSystem_;
  mutable std::mutex mutex_;
  Value data_;
  std::string imServerURL_;
  std::string webBaseURL_;
  std::map<std::string, Value> instructions_;
  std::map<std::string, int> failures_;
  std::function<bool(const std::string&, const std::string&, bool)> joinAnswer_;
};

}  // namespace platform::testing
