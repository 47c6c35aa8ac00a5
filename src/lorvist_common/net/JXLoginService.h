#pragma once
// Signs the current account into one company without asking for the
// password again, in three steps: the open-system sign-in, the cloud
// authentication and the IM server's token sign-in. The outcome goes once
// to the block, on the main thread.
//
// States: step 1 running (login -> getTokenDidReceivedResult), step 2
// running (auth -> authDidReceivedResult), step 3 running (acccess ->
// loginDidReceivedResult), ended (finish). Each state is left only by its
// answer.
//
// What step 2 brings (the user, the company, its IM database and settings,
// the server URL, the parameters) is written only once step 3 succeeded, so
// a failed sign-in leaves the account where it was. Only the user agent
// changes for the step-3 request itself, and is put back when it fails.
#include "lorvist_common/net/PUXConnect.h"

#include <functional>
#include <memory>
#include <string>

class AuthDataModel;
class JXOpenSystemClient;
class OVRServerClient;
class TesselClient;
class UserDataModel;

class JXLoginService : public std::enable_shared_from_this<JXLoginService> {
 public:
  static constexpr const char* kAppClientId = "10200";

  static void jxLoginInEIdFinishBlock(const std::string& eId, std::function<void(bool)> block);

  void login();
  void getTokenDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client, const PUXConnectResult& result);
  void auth();
  void authDidReceivedResult(const std::shared_ptr<TesselClient>& client, const PUXConnectResult& result);
  void acccess();
  void loginDidReceivedResult(const std::shared_ptr<OVRServerClient>& client, const PUXConnectResult& result);

  const std::string& eId() const { return eId_; }
  const std::shared_ptr<UserDataModel>& user() const { return user_; }
  const std::shared_ptr<JXOpenSystemClient>& openClient() const { return openClient_; }
  const std::shared_ptr<TesselClient>& clientCloud() const { return clientCloud_; }
  const std::shared_ptr<OVRServerClient>& clientServer() const { return clientServer_; }

  // Services started and not yet ended.
  static size_t runningCount();

 private:
  void commitCompanySwitch();
  void finish(bool success);

  std::string eId_;
  std::function<void(bool)> block_;
  std::shared_ptr<UserDataModel> user_;
  std::shared_ptr<JXOpenSystemClient> openClient_;
  std::shared_ptr<TesselClient> clientCloud_;
  std::shared_ptr<OVRServerClient> clientServer_;
  // Step 2's answer, written with step 3's.
  std::shared_ptr<AuthDataModel> auth_;
  std::string previousUserAgent_;
};
