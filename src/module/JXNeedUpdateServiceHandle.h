#pragma once
// The IM poll: every 10 seconds asks the IM server whether anything changed
// for the signed-in user. It posts "needUpdate" when there is new
// conversation data, hands every answer to the unread badges
// ("jxUnreadCount"), refreshes the company parameters and public accounts
// when the server has newer ones, and signs out on error code 2.
//
// States: stopped -> running (`startTimer`: one poll at once, then one
// every 10 s) -> stopped (`cancelTimer`). At most one timer exists. Polls
// are not serialised. The client belongs to one running period: answers
// of a client retired by `cancelTimer` are dropped, so a sign-out on
// code 2 happens once however many polls were on their way.
#include "lorvist_common/net/PUXConnect.h"
#include "platform/core/Timer.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ContactClient;

class JXNeedUpdateServiceHandle : public std::enable_shared_from_this<JXNeedUpdateServiceHandle> {
 public:
  static constexpr const char* kNeedUpdateNotification = "needUpdate";
  static constexpr const char* kUnreadCountNotification = "jxUnreadCount";
  static constexpr const char* kFlagKey = "flag";
  static constexpr const char* kAddressBookTimeKey = "addressBookLastUpdateTime";
  static constexpr const char* kParamTimeKey = "tesselParamLastUpdateTime";
  static constexpr const char* kPubAcctChangeKey = "pubAcctChange";
  static constexpr const char* kPubAcctIdsKey = "pubAcctIds";
  static constexpr const char* kLastUpdateTimeKey = "lastUpdateTime";
  static constexpr const char* kAlertButton = "确定";
  static constexpr int kSignedOutErrorCode = 2;
  static constexpr double kPollInterval = 10.0;

  // What one answer's data asks for, given the stored times.
  struct Answer {
    bool needUpdate = false;
    bool startInitialize = false;
    std::optional<std::string> paramTime;
    std::vector<std::string> pubAcctIds;
    std::optional<std::string> pubAcctTime;
  };
  struct StoredTimes {
    std::string t9UpdateTime;
    std::string paramFetchUpdateTime;
  };
  // Reads the signed-in user's entry of an answer's data; a missing or
  // wrongly typed value asks for nothing.
  static Answer readAnswer(const platform::Value& data, const std::string& userId, const StoredTimes& stored);

  static std::shared_ptr<JXNeedUpdateServiceHandle> sharedNeedUpdateServiceHandle();

  void startTimer();
  void cancelTimer();
  // One poll; a tick without a signed-in user id sends nothing.
  void checkUpdate();
  void checkUpdateDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);

  std::shared_ptr<platform::Timer> timer() const { return timer_.lock(); }
  const std::shared_ptr<ContactClient>& needUpdateClient() const { return needUpdateClient_; }

 private:
  void signOutOnRefusal(const std::string& error);
  void startPubAcctFetch(const std::vector<std::string>& ids, const std::string& time);

  // The run loop keeps the timer alive.
  std::weak_ptr<platform::Timer> timer_;
  std::shared_ptr<ContactClient> needUpdateClient_;
};
