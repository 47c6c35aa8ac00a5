#pragma once
// The fake company messaging server on the fake-server kit: the actions of
// the IM clients, answering the envelope {"success","error","errorCode",
// "data"} from a small data set (one company, a dozen persons, a few
// conversations with messages). The same server is the demo back end, so it
// behaves like the real one: the "openToken" header names the user, unknown
// tokens are refused with code 2, sends get the server's ids and times.
// A message keeps the sender's "clientMsgId" and shows it in the history; a
// send repeated under a client id the server has is answered with the
// message it already holds (no second copy).
// Message parameters ("param") are kept as the objects the records read;
// public accounts hold their own conversation ("groupId", "messages"),
// listed with the user's conversations as kind 3 with their "fold" flag
// (folded into the list's public row); a picture message's picture is
// answered by "httpGetImage.action" (the upload, else drawn). With
// "lastUpdateTime" the group list holds only the conversations changed
// since: a newer message or a changed record.
#include "platform/core/Value.h"
#include "support/FakeServer.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace platform::testing {

class FakeImServer {
 public:
  // The built-in demo data set.
  static Value defaultDataSet();

  FakeImServer();
  explicit FakeImServer(const Value& dataSet);
  ~FakeImServer();
  // A data set from a JSON file; nothing when it cannot be read as one.
  static std::unique_ptr<FakeImServer> fromDataSetFile(const std::string& path);

  [[nodiscard]] bool start(int port = 0) { return server_.start(port); }
  void stop() {
    releaseAnswers();
    server_.stop();
  }
  std::string baseURL() const { return server_.baseURL(); }
  FakeServer& server() { return server_; }

  // The token of a person of the data set ("" when unknown).
  std::string tokenOf(const std::string& personId) const;
  // The current state of the data (persons, groups with their messages...).
  Value dataSet() const;
  // A stored upload, by message id.
  std::optional<std::string> fileOf(const std::string& msgId) const;
  // What "getFile" answers for a message (a voice file, scrambled as sent).
  void setFile(const std::string& msgId, std::string bytes);
  // A colleague writes into a conversation (by id or name; the person by id,
  // user name or name): a text sent now, so that the next poll flags it.
  // "@<name>" of a member in the text mentions that member, as the chat's
  // "@" does: until that member has read it, the member's group list marks
  // the conversation ("param" {"notifyType": 1, "notifyDesc"}).
  // The message, or nothing when either is unknown or the text is empty.
  // The same over HTTP: POST "/demo/say" with {"conversation", "person", "text"}.
  std::optional<Value> say(const std::string& conversation, const std::string& person, const std::string& text);
  // The creator's answer to a request to join a group (the cloud's approval
  // action): the request's card in the group is handled ("todoStatus"
  // "done", changed now, so the group's next timeline brings it again), and
  // an accepted person joins the group. False when the group holds no
  // request of that person.
  bool answerJoinRequest(const std::string& groupId, const std::string& personId, bool accepted);
  // The answers to join requests taken so far (those that found their request).
  size_t joinRequestAnswers() const;
  // The server ends a person's session (by id, user name or name): requests
  // with the token that person holds are refused with code 2, as a token
  // signed out elsewhere is, until that token signs in again
  // ("authToken.action"). False for a person the data set does not hold.
  // The same over HTTP: POST "/demo/refuse-token" with {"person"}.
  bool refuseTokenOnce(const std::string& person);
  // Answers held back, for races between a request and the next: while an
  // action ("/rxLite/convers/send.action") is held, its requests are served
  // as ever (a send keeps its message) but their answers wait, while every
  // other request is answered. The answers waiting (of one action, or all);
  // releasing one action (or all, also when the server stops) sends its
  // answers and holds it no more.
  // The same over HTTP: POST "/demo/hold" with {"action"}, "/demo/held" and
  // "/demo/release" with {"action"} or {} (answering {"held": n}).
  // Answers released as lost on the way give a gateway's 502 instead.
  void holdAnswers(const std::string& action);
  size_t heldAnswers(const std::string& action = {}) const;
  void releaseAnswers(const std::string& action = {}, bool lost = false);

 private:
  void install();
  FakeServer::Response handle(const std::string& action, const FakeServer::Request& request);
  FakeServer::Response picture(const FakeServer::Request& request);

  FakeServer server_;
  mutable std::mutex mutex_;
  Value data_;
  std::map<std::string, std::string> files_;
  std::set<std::string> refusedTokens_;
  // The held actions and the answers waiting, under their own lock: a held
  // answer waits without the data's.
  mutable std::mutex holdMutex_;
  std::condition_variable holdChanged_;
  std::set<std::string> heldActions_;
  std::map<std::string, size_t> waitingAnswers_;
  std::map<std::string, unsigned long long> releases_, lostReleases_;
  size_t joinRequestAnswers_ = 0;  // under mutex_
  // The last id given out. Ids count on from the server's start in
  // milliseconds: a home keeps its messages over restarts of the back end,
  // and a restarted one must never give out a stored message's id again.
  long long nextId_;
};

}  // namespace platform::testing
