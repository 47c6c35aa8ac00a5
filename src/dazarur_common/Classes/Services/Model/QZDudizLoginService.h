#pragma once
// Signs the microblog side in: with a user name and password (xAuth), with
// an existing token pair, or with a single-sign-on login token exchanged
// for one; every way ends in the account check, which stores the user and
// registers for push. A way that fails puts back the token and the
// authorisation that were in force before it. Finish blocks run on the
// main thread, at most once per call.
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QZAuthToken;

class QZDudizLoginService {
 public:
  using FinishBlock = std::function<void(bool succeeded, const std::optional<std::string>& message)>;
  static constexpr const char* kAccessTokenAction = "/auth/:accessToken";
  static constexpr const char* kVerifyCredentialsAction = "/account/:verifyCredentials";
  static constexpr const char* kNetworkListAction = "/network/:list";
  static constexpr const char* kVerifyFailedKey = "VERIFY_ACCOUNT_DID_FAIL";

  static void signInUserPasswordFinishBlock(const std::optional<std::string>& userName,
                                            const std::optional<std::string>& password, FinishBlock finish);
  static void signInTokenFinishBlock(const std::shared_ptr<QZAuthToken>& token, FinishBlock finish);
  static void thirdPartAuthorizeFinishBlock(const std::optional<std::string>& loginToken, FinishBlock finish);
  static void thirdPartAuthorize_finishBlock(FinishBlock finish);
  static void verifyAccount_finishBlock(FinishBlock finish);
  static void listJoinedCommunities_finishBlock(FinishBlock finish);
  static void clearLocalCacheWithFinishedBlock(FinishBlock) {}
  static void signOut();

  // The user manager's token, installed on the services.
  static void updateAuthorizationForServicesContext();
};
