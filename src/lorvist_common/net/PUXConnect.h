#pragma once
// Base of every client of the messaging servers. One call builds one POST
// (JSON, or multipart when the body holds bytes) or GET request carrying the
// user agent as "ua", sends it, turns the answer into a result and an error
// code, and calls the target's action with the client and the result on the
// main thread. A dropped client cancels what it still waits for: no callback
// follows.
//
// Codes: 0 read; 1–11 the HTTP layer's failures (1 connection, 2 time-out);
// 12 an answer declared JSON that does not parse; 13 a body of the wrong
// type (nothing sent); the HTTP status from 400 up.
#include "lorvist_common/net/PUXConnectAuthDataModel.h"
#include "lorvist_common/net/PUXResultDataModel.h"
#include "platform/core/Data.h"
#include "platform/core/Value.h"
#include "platform/net/HttpRequest.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _PUXConnectFlags {
  int _connectType = 0;  // 1: base URL + path; otherwise the base URL with the path under "url"
  int _securityType = 0;
  int _compressedResponseType = 0;  // 0: gzip answers accepted
  int _compressedRequestType = 0;   // 1: the body goes gzip-compressed
  bool needOAuth = false;
};

// What a call hands its action: an envelope, another parsed value, the raw
// bytes of a non-JSON answer, or nothing (on failure).
struct PUXConnectResult {
  std::shared_ptr<PUXResultDataModel> envelope;
  std::optional<platform::Value> value;
  std::optional<platform::Data> bytes;
  bool empty() const { return !envelope && !value && !bytes; }
};

class PUXConnect;

// A target's callback: called only while the target lives. `name` stands in
// the log lines.
struct PUXAction {
  std::string name;
  std::function<void(const std::shared_ptr<PUXConnect>&, const PUXConnectResult&)> call;
};

// Binds a member of a weakly held target: `puxAction(self, &T::groupListDidReceivedResult, "groupListDidReceived:result:")`.
template <class T, class Client>
PUXAction puxAction(const std::shared_ptr<T>& target,
                    void (T::*method)(const std::shared_ptr<Client>&, const PUXConnectResult&), std::string name) {
  std::weak_ptr<T> weak = target;
  return {std::move(name), [weak, method](const std::shared_ptr<PUXConnect>& client, const PUXConnectResult& result) {
            if (auto t = weak.lock()) ((*t).*method)(std::dynamic_pointer_cast<Client>(client), result);
          }};
}

class PUXConnect : public platform::net::HttpRequestDelegate, public std::enable_shared_from_this<PUXConnect> {
 public:
  static constexpr double kDefaultTimeout = 30;
  static constexpr const char* kDataLoadFailKey = "DATALOAD_FAIL_PLZ_RETRY";
  static constexpr const char* kServerExceptionKey = "SERVER_EXCEPTION_PLZ_RETRY";
  static constexpr const char* kMoveOrgPath = "openaccess/person/moveorg";
  static constexpr const char* kAppConfigPath = "openaccess/getAppConfig";

  static std::shared_ptr<PUXConnect> init();
  static std::shared_ptr<PUXConnect> initWithTargetAction(std::shared_ptr<void> target, PUXAction action);
  static std::shared_ptr<PUXConnect> initWithTargetActionConnectionFlags(std::shared_ptr<void> target, PUXAction action,
                                                                        _PUXConnectFlags flags);
  ~PUXConnect() override;

  // Body: an object (bytes values become file parts), bytes, or nothing;
  // anything else ends the call with code 13. Header: an object of header
  // values, or nothing. A time-out of 0 or less is 30 s.
  virtual void postBodyHeaderTimeout(const std::string& path, const std::optional<platform::Value>& body,
                                     const std::optional<platform::Value>& header, double timeout);
  void post(const std::string& path) { postBodyHeaderTimeout(path, std::nullopt, std::nullopt, kDefaultTimeout); }
  void postBody(const std::string& path, const std::optional<platform::Value>& body) {
    postBodyHeaderTimeout(path, body, std::nullopt, kDefaultTimeout);
  }
  void postBodyHeader(const std::string& path, const std::optional<platform::Value>& body,
                      const std::optional<platform::Value>& header) {
    postBodyHeaderTimeout(path, body, header, kDefaultTimeout);
  }
  virtual void getParamsHeaderTimeout(const std::string& path, const std::optional<platform::Value>& params,
                                      const std::optional<platform::Value>& header, double timeout);
  void get(const std::string& path) { getParamsHeaderTimeout(path, std::nullopt, std::nullopt, kDefaultTimeout); }
  void getParams(const std::string& path, const std::optional<platform::Value>& params) {
    getParamsHeaderTimeout(path, params, std::nullopt, kDefaultTimeout);
  }

  // The empty text for an absent value or null, else the value.
  static platform::Value checkNullOrNil(const std::optional<platform::Value>& object);

  // Bytes of answer a call keeps in memory (0: the HTTP layer's default);
  // the whole person list of a first sync is larger than other answers.
  void setMaxResponseLength(long long bytes) { maxResponseLength_ = bytes; }
  void setBaseUrlString(std::string url) { baseUrlString_ = std::move(url); }
  const std::string& baseUrlString() const { return baseUrlString_; }
  void setOAuthInfo(std::shared_ptr<PUXConnectAuthDataModel> info) { connectOAuthInfo_ = std::move(info); }
  const _PUXConnectFlags& connectFlags() const { return connectFlags_; }

  // The extended agent after the cloud sign-in; nothing is set for a negative
  // id or an absent name.
  static void setUAWithAppIdName(int appId, const std::optional<std::string>& name);
  // The extended agent when set, else the base "10200/4.4.4;<system> <version>;Apple;<model>".
  static std::string userAgent();
  static std::string baseUserAgent();
  // The extended agent as it stands ("" when none) and putting one back, for
  // a sign-in that is undone.
  static std::string extendedUserAgent();
  static void restoreExtendedUserAgent(std::string agent);

  bool hasError() const { return hasError_; }
  void setHasError(bool v) { hasError_ = v; }
  int errorCode() const { return errorCode_; }
  void setErrorCode(int v) { errorCode_ = v; }
  const std::string& errorMessage() const { return errorMessage_; }
  void setErrorMessage(std::string v) { errorMessage_ = std::move(v); }
  const std::shared_ptr<platform::net::HttpRequest>& httpRequest() const { return httpRequest_; }
  const PUXAction& action() const { return action_; }

  // The strings-table key of a non-zero code.
  static const char* errorKeyForCode(int code);
  // How an answer becomes a result: the pure part of requestFinished.
  static PUXConnectResult resultFromAnswer(int status, const std::optional<std::string>& contentType,
                                           const platform::Data& body, int& code);

  // The base URL of the application-configuration service (a setting, ends with "/").
  static std::string appConfigBaseURL();

 protected:
  PUXConnect();
  // What the initialisers do, for the factories of subclasses: the base
  // user agent rebuilt, then target, action and flags stored.
  void setUpWithTargetActionConnectionFlags(std::shared_ptr<void> target, PUXAction action, _PUXConnectFlags flags);
  void startRequestWithHeaderTimeout(const std::optional<platform::Value>& header, double timeout);
  void buildJSONRequestWithBody(const platform::Value& body);
  void buildMutilPartRequestWithBodyData(const platform::Value& fields, const platform::Value& parts);
  virtual void performWithErrorCodeObjcet(int code, const PUXConnectResult& result);

  void requestFinished(const std::shared_ptr<platform::net::HttpRequest>& request) override;
  void requestFailed(const std::shared_ptr<platform::net::HttpRequest>& request) override;

  std::weak_ptr<void> target_;
  bool hasTarget_ = false;
  PUXAction action_;
  _PUXConnectFlags connectFlags_;
  std::string baseUrlString_;
  std::shared_ptr<PUXConnectAuthDataModel> connectOAuthInfo_;
  long long maxResponseLength_ = 0;

 private:
  void forget(const std::shared_ptr<platform::net::HttpRequest>& request);

  std::shared_ptr<platform::net::HttpRequest> httpRequest_;
  // Every request still waiting; cancelled without reports when the client goes.
  std::vector<std::shared_ptr<platform::net::HttpRequest>> pending_;
  bool hasError_ = false;
  int errorCode_ = 0;
  std::string errorMessage_;
};
