#pragma once
// The fake microblog REST server on the fake-server kit, under a base
// ending "/snsapi": the xAuth sign-in "oauth/access_token" and the
// statuses and account actions, answering the JSON the client reads. Every
// request's OAuth 1.0 signature is checked with the configured consumer
// pair (and the secret of the token it names); a bad or missing one is
// answered 401. Its company and persons are those of the IM fake's data
// set, so the demo back end serves one consistent company; the data set's
// "microblog" section (kept whole in the data) holds its statuses and their
// comments, and the token pairs of the open-system sign-in are accepted.
#include "platform/core/Value.h"
#include "support/FakeServer.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::testing {

class FakeMicroblogServer {
 public:
  using Request = FakeServer::Request;
  using Response = FakeServer::Response;
  static constexpr const char* kBasePath = "/snsapi";

  // The IM fake's demo data set.
  FakeMicroblogServer(std::string consumerKey, std::string consumerSecret);
  FakeMicroblogServer(std::string consumerKey, std::string consumerSecret, const Value& dataSet);

  [[nodiscard]] bool start(int port = 0) { return server_.start(port); }
  void stop() { server_.stop(); }
  // "http://127.0.0.1:<port>"; the REST base is this and kBasePath.
  std::string baseURL() const { return server_.baseURL(); }
  std::string restBaseURL() const { return server_.baseURL() + kBasePath; }
  FakeServer& server() { return server_; }

  // The sign-in password of every person.
  void setDefaultPassword(const std::string& password);
  // The person's user name ("" when unknown).
  std::string userNameOf(const std::string& personId) const;
  // Issues a token pair for a person as a sign-in would: {key, secret}.
  std::pair<std::string, std::string> issueTokenFor(const std::string& personId);
  // A single-sign-on login token of a person, good for one exchange
  // ("ex_auth_mode" "exchange_auth") into a token pair.
  std::string issueLoginTokenFor(const std::string& personId);
  // Tokens issued so far, and how many requests were refused with 401.
  size_t issuedTokenCount() const;
  size_t refusedCount() const;
  // How many statuses a timeline page holds when the request names no count.
  void setDefaultPageSize(int count);

  // One status of the data set's shape, as the timelines answer it.
  static Value statusOf(const Value& person, int index, const std::string& companyName);
  // The "user" of a status, from a person of the data set.
  // A person's IM open id as the open-system server gives it ("jxId" of a user).
  static std::string openIdOf(const Value& person);
  static Value userOf(const Value& person, const std::string& companyName);
  // The persons of a data set who use the service ("status" with bit 2, or
  // none given): the seeds draw their statuses, follows and mail from these
  // only, as a person imported without an account has written nothing.
  static Value postingPersons(const Value& data);
  // A status of the data set's "microblog" section ({"id", "userId", "text",
  // "created_at", "pictures", "comments", …}) as the timelines answer it: its
  // author as "user", without "userId" and "comments". Under the lock.
  Value dataSetStatus(const Value& status, const std::string& companyName) const;

  // A signed community action: the path after the base and the company's
  // domain (as "statuses/show/7.json"), the person it is signed for and the
  // data set (under the server's lock, so answers may change it).
  struct Action {
    const Request& request;
    const std::string& path;
    const std::string& personId;
    Value& data;
  };
  using ActionHandler = std::function<std::optional<Response>(const Action&)>;
  // Handlers asked in order for each signed community action the built-in
  // routes do not answer; the first answer wins, none gives 404.
  void addActionHandler(ActionHandler handler);
  // Asked before every handler added so far.
  void prependActionHandler(ActionHandler handler);
  // Given every answer of a signed community action before it goes out, in
  // the order added, to change what it says (state kept apart from the
  // routes that answer).
  using AnswerFilter = std::function<void(const Action&, Response&)>;
  void addAnswerFilter(AnswerFilter filter);
  // The data set (a copy, taken under the lock).
  Value dataSet() const;
  // Changes the data set under the lock (test switches, checks of state).
  void changeDataSet(const std::function<void(Value&)>& change);

  // Where uploaded files are served, unsigned, for the run: GET
  // "/microblog/filesvr/<id>", with or without "?thumbnail" or "?big".
  static constexpr const char* kFileServerPath = "/microblog/filesvr/";
  // Keeps an uploaded file in the data set's "uploads" under `id` (called by
  // the action handlers, under the lock).
  static void keepUploadedFile(Value& data, const std::string& id, const FakeServer::FilePart& file,
                               const std::string& personId);
  // "http://<Host>/microblog/filesvr/" as the request names the server.
  static std::string fileServerBaseOf(const Request& r);

 private:
  struct Token {
    std::string secret;
    std::string personId;
  };

  void install();
  Response handle(const Request& r);
  // The person the request is signed for; "" for a consumer-only signature;
  // nothing when the signature does not hold.
  std::optional<std::string> verifySignature(const Request& r) const;
  Response accessToken(const Request& r);
  Response exchangeLoginToken(const std::string& loginToken);
  Response userTimeline(const Request& r, const std::string& personId, bool byCursor);
  Response verifyCredentials(const std::string& personId);
  Response uploadedFile(const Request& r);
  const Value* personById(const std::string& id) const;
  // The person's statuses of the data set's "microblog" section; nothing
  // when the data set has none (the timelines then make them up).
  std::optional<Value> statusesOfDataSet(const std::string& personId) const;

  std::string networkId_;
  FakeServer server_;
  std::string consumerKey_, consumerSecret_;
  mutable std::mutex mutex_;
  Value data_;
  std::vector<ActionHandler> actionHandlers_;
  std::vector<AnswerFilter> answerFilters_;
  std::map<std::string, Token> tokens_;
  std::map<std::string, std::string> loginTokens_;
  std::string defaultPassword_ = "123456";
  int defaultPageSize_ = 20;
  size_t refused_ = 0;
  size_t standingTokens_ = 0;  // the open-system sign-in's pairs, not issued here
  long long nextToken_ = 1;
};

}  // namespace platform::testing
