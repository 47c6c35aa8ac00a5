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

#include <functional>
#include <map>
#include <mutex>
#include <set>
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

  // The phone flows, state kept for the run. A number of a person of the
  // data set has an account ("phonecheck" 2050); one of "importedPersons"
  // ({"name","phone"}) is in the company's system without an account (2052,
  // and no sign-in) until a password is set. Then the person of the data set
  // with that number is in the company like any other; a number with no
  // such person has an account but no company (sign-in 2025). Any other
  // number is unknown (2051). "phonegetcode" and
  // "phonebind/fetchcode" make a 6-digit code, told to the code sink (the
  // demo back end prints it); the checks compare the DES text of the code
  // (key: the number). The reverse SMS counts as arrived from the second
  // poll of its token. Passwords set by "phonechangepwd" replace the
  // data set's one for that number.
  using CodeSink = std::function<void(const std::string& phone, const std::string& code)>;
  void setCodeSink(CodeSink sink);
  // Imports a number without an account and without a person of the company.
  void importNumber(const std::string& name, const std::string& phone);
  // The last code made for a number ("" when none).
  std::string lastCodeFor(const std::string& phone) const;
  // The mail address bound by "bindemail" for an open id ("" when none).
  std::string boundEmailOf(const std::string& openId) const;
  // The cipher texts of the codes and passwords check with this text: the
  // plain text of `cipher` under `key`, the way the client enciphers.
  static std::optional<std::string> plainTextOf(const std::string& cipher, const std::string& key);

 private:
  FakeServer::Response handle(const std::string& path, const FakeServer::Request& request);

  bool isImported(const std::string& phone) const;
  FakeServer::Response phoneFlow(const std::string& path, const Value& p, const FakeServer::Request& r);

  mutable std::mutex mutex_;
  Value data_;
  std::map<std::string, int> failures_;
  CodeSink codeSink_;
  std::map<std::string, std::string> codes_;      // number -> last code
  std::map<std::string, std::string> passwords_;  // number -> password set by the flows
  std::set<std::string> registered_;               // imported numbers that signed up
  std::map<std::string, int> reversePolls_;        // reverse-SMS token -> polls so far
  std::map<std::string, std::string> boundEmails_; // open id -> address
  unsigned codeSeed_ = 0;
};

}  // namespace platform::testing
