#pragma once
// The fake open-system account API, on the root of the fake cloud host (as
// the real one shares the cloud server's host): the password-less sign-in
// of the data set's persons (without a password for the application client
// id of the data set, "10200" by default) and the account actions, each answering the
// envelope {"success","error","errorCode","data"}. The company and persons
// are those of the IM fake's data set; the data set's optional "cloud"
// section names the sign-in password ("password", the same for every demo
// person).
#include "platform/core/Value.h"
#include "support/FakeServer.h"

#include <mutex>
#include <string>

namespace platform::testing {

class FakeOpenSystemServer {
 public:
  // Routes onto `host`, which must outlive this object.
  FakeOpenSystemServer(FakeServer& host, const Value& dataSet);

  // What the cloud fakes read of a data set, each value in its kind:
  // {"company": {"eid","name"}, "persons": [...], "cloud": {"password", "clientId",
  // "params", "appId", "instanceName", "welcome", "jxOpen", "wbNetworkId",
  // "logo" (Base64), "logoTime"}}, with the demo values for what it lacks.
  static Value cloudDataOf(const Value& dataSet);

  // The person record a sign-in answers, by person id (null when unknown).
  Value userRecordOf(const std::string& personId) const;
  // What the sign-in expects as the plain password of every person.
  std::string password() const;
  // Refuses the next requests to `path` with HTTP `status` (0: answers again).
  void failPath(const std::string& path, int status);

 private:
  FakeServer::Response handle(const std::string& path, const FakeServer::Request& request);

  mutable std::mutex mutex_;
  Value data_;
  std::map<std::string, int> failures_;
};

}  // namespace platform::testing
