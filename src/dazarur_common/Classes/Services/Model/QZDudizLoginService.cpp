/*
 * Signs a user in with a password, a ready token or a login token to be exchanged and, as a
 * separate step, lists the joined communities. The password and exchange ways save the token and
 * authorization in force, install an authorization without a token and request an access token.
 * `continueWithToken` then puts the new token in force and checks the account. A failure on the
 * way restores what was saved; success stores the user and registers for notifications. Completion
 * blocks chain the steps, and the finish block hears the outcome.
 */
#include "dazarur_common/Classes/Services/Model/QZDudizLoginService.h"

#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseDiagnosis.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Internal/Http/QZXAuthAuthorization.h"
#include "dazarur_common/Classes/Model/V2/QZCommunity.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZAPNSManager.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionExecutor.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "foundation/AppWideState.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kDudizLoginServiceTag = "QZDudizLoginService";

using Completion = QZServiceActionInvoker::DidCompleteBlock;

QZUserManager& dudizLoginServiceUsers() { return QZManagerContext::globalManagerContext().userManager(); }

// What was in force before a sign-in, put back when it fails.
struct Previous {
  std::shared_ptr<QZAuthToken> token;
  std::shared_ptr<QZAuthorization> authorization;

  static std::shared_ptr<Previous> take() {
    auto p = std::make_shared<Previous>();
    p->token = dudizLoginServiceUsers().accessToken();
    // With services of another class the cast gives null; no authorization is saved, and `restore`
    // passes that null on.
    auto services = std::dynamic_pointer_cast<QZDudizServicesImpl>(
        QZDudizServicesContext::defaultContext()->getQZDudizServices());
    if (services) p->authorization = services->authorization();
    return p;
  }
  // The saved authorization object itself goes back, rather than one rebuilt from the token.
  void restore() const {
    dudizLoginServiceUsers().setAccessToken(token);
    QZDudizServicesContext::defaultContext()->updateAuthorization(authorization);
  }
};

// Invokes without sender or configuration; an action that cannot even be
// routed never completes, so it is answered here at once.
void invoke(const char* path, const std::shared_ptr<QZQuery>& query, const Completion& completion,
            const std::function<void()>& notRouted) {
  auto invoker = QZServiceActionInvoker::invokerWithSenderServiceFullyPathQuery(nullptr, std::string(path), query);
  // Shared with the block, which may run inside `execute` or long after this function has
  // returned.
  auto finished = std::make_shared<bool>(false);
  invoker->setDidCompleteBlock([completion, finished](const std::any& results, const std::shared_ptr<QZRequestWrapper>& rq,
                                                      const std::shared_ptr<QZResponseWrapper>& rs) {
    *finished = true;
    completion(results, rq, rs);
  });
  auto executor = QZDudizServicesContext::defaultContext()->serviceActionExecutor();
  executor->execute(invoker);
  const auto& live = executor->invokers();
  // A finished invoker has already answered, and one still in the list is under way; only when
  // neither holds was the action not routed. Without the flag, an action that completed inside
  // `execute` and left the list would be answered twice.
  if (!*finished && std::find(live.begin(), live.end(), invoker) == live.end() && notRouted) notRouted();
}

// A caller may pass no finish block, so the check is made here once for all the ways out.
void finishWith(const QZDudizLoginService::FinishBlock& finish, bool ok, const std::optional<std::string>& message) {
  if (finish) finish(ok, message);
}

// Requests after this carry no access token until a new authorization is installed or the saved
// one is restored.
void installTokenlessAuthorization() {
  QZDudizServicesContext::defaultContext()->updateAuthorization(QZXAuthAuthorization::xAuthorizationWithAccessToken(nullptr));
}

void verifyAccount(const QZDudizLoginService::FinishBlock& finish, const std::shared_ptr<Previous>& previous) {
  // Holds its own copies of the finish block and the saved state, as the answer may come after
  // this function has returned.
  auto fail = [finish, previous](const std::optional<std::string>& message) {
    if (previous) previous->restore();
    finishWith(finish, false, message);
  };
  invoke(
      QZDudizLoginService::kVerifyCredentialsAction, nullptr,
      [fail, finish](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
                     const std::shared_ptr<QZResponseWrapper>& response) {
        // The pointer form of any_cast gives null for an empty result or one of another type
        // instead of throwing, so both end in the failure branch.
        const auto* user = std::any_cast<std::shared_ptr<QZUser>>(&results);
        if (!user || !*user) {
          // A cancelled request is reported without a message.
          if (response && response->isCancelled()) return fail(std::nullopt);
          std::string text = platform::Bundle::mainBundle()->localizedString(QZDudizLoginService::kVerifyFailedKey);
          // Getting the key back means there is no text for it. The message is then empty but
          // present, unlike the nullopt of a cancelled request.
          if (text == QZDudizLoginService::kVerifyFailedKey) text.clear();
          return fail(text);
        }
        auto& manager = dudizLoginServiceUsers();
        // User, id and domain are all set before `storeUserData` runs, so it does not meet a mix
        // of two accounts.
        manager.setCurrentUser(*user);
        manager.setCurrentUserId((*user)->userId);
        manager.setCurrentUserCompanyDomain((*user)->domain);
        manager.storeUserData();
        // Comes after the new token and user are in place, because the device token it brings is
        // uploaded by a request of its own.
        QZManagerContext::globalManagerContext().APNSManager().registerForRemoteNotification();
        finishWith(finish, true, std::nullopt);
      },
      [fail] { fail(std::nullopt); });
}

// A token for the user manager, then the account check.
void continueWithToken(const std::shared_ptr<QZAuthToken>& token, const QZDudizLoginService::FinishBlock& finish,
                       const std::shared_ptr<Previous>& previous) {
  // The manager must hold the new token first, as the authorization update takes no argument.
  dudizLoginServiceUsers().setAccessToken(token);
  dudizLoginServiceUsers().updateAuthorizationForServicesContext();
  verifyAccount(finish, previous);
}

}  // namespace

void QZDudizLoginService::updateAuthorizationForServicesContext() { dudizLoginServiceUsers().updateAuthorizationForServicesContext(); }

void QZDudizLoginService::signInUserPasswordFinishBlock(const std::optional<std::string>& userName,
                                                        const std::optional<std::string>& password, FinishBlock finish) {
  // Missing or empty credentials are answered before anything is saved or replaced, so the state
  // in force stays untouched.
  if (!userName || userName->empty() || !password || password->empty()) return finishWith(finish, false, std::nullopt);
  std::string lower = *userName;
  // The name is sent in lower case, "ABC" as "abc"; the password goes as typed. Taking unsigned
  // char keeps bytes above 127 from reaching tolower as negative values, which is undefined.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // Must come before the authorization without a token is installed, or a failure would restore
  // that one.
  auto previous = Previous::take();
  installTokenlessAuthorization();
  auto query = QZQuery::query();
  query->setParameterStringValue("x_auth_username", lower);
  query->setParameterStringValue("x_auth_password", *password);
  query->setParameterStringValue("x_auth_mode", std::string("client_auth"));
  invoke(
      kAccessTokenAction, query,
      [finish, previous](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
                         const std::shared_ptr<QZResponseWrapper>&) {
        const auto* token = std::any_cast<std::shared_ptr<QZAuthToken>>(&results);
        if (!token || !*token) {
          previous->restore();
          return finishWith(finish, false, std::nullopt);
        }
        // The saved state travels on, so a failed account check also undoes the token change.
        continueWithToken(*token, finish, previous);
      },
      [finish, previous] {
        previous->restore();
        finishWith(finish, false, std::nullopt);
      });
}

// No token request is needed here. The state is saved while the arguments are evaluated, before
// `continueWithToken` replaces the token.
void QZDudizLoginService::signInTokenFinishBlock(const std::shared_ptr<QZAuthToken>& token, FinishBlock finish) {
  if (!token) return finishWith(finish, false, std::nullopt);
  continueWithToken(token, finish, Previous::take());
}

void QZDudizLoginService::thirdPartAuthorizeFinishBlock(const std::optional<std::string>& loginToken,
                                                        FinishBlock finish) {
  auto previous = Previous::take();
  installTokenlessAuthorization();
  auto query = QZQuery::query();
  // The login token is not checked here; `thirdPartAuthorize_finishBlock` passes one on only when
  // it is not empty.
  query->setParameterStringValue("ex_auth_logintoken", loginToken);
  query->setParameterStringValue("ex_auth_mode", std::string("exchange_auth"));
  invoke(
      kAccessTokenAction, query,
      [finish, previous](const std::any&, const std::shared_ptr<QZRequestWrapper>&,
                         const std::shared_ptr<QZResponseWrapper>& response) {
        std::shared_ptr<QZAuthToken> token;
        // This way ignores the typed result and reads the token from the response text, and only
        // from a valid response. A text that yields no token fails like an invalid response.
        if (response && response->isValidResponse()) token = QZAuthToken::authTokenWithString(response->responseAsString());
        if (!token) {
          previous->restore();
          return finishWith(finish, false, std::nullopt);
        }
        continueWithToken(token, finish, previous);
      },
      [finish, previous] {
        previous->restore();
        finishWith(finish, false, std::nullopt);
      });
}

void QZDudizLoginService::thirdPartAuthorize_finishBlock(FinishBlock finish) {
  auto query = QZSession::globalSession()->thirdAuthQuery();
  auto param = [&](const char* name) {
    // Without a stored query each parameter reads as missing, and the sign-in ends in the failure
    // at the bottom.
    return query ? query->genericParameterForName(std::string(name)) : std::nullopt;
  };
  // The login token wins when a user name is present too. An empty one counts as missing, so the
  // user name is tried next.
  if (auto token = param("third_token"); token && !token->empty()) {
    platform::log::debug(kDudizLoginServiceTag, "single sign-on with a login token");
    return thirdPartAuthorizeFinishBlock(token, finish);
  }
  if (auto name = param("user_name"); name && !name->empty()) {
    platform::log::debug(kDudizLoginServiceTag, "single sign-on with a user name");
    // The password is not checked here; a missing or empty one is refused by the called method.
    return signInUserPasswordFinishBlock(name, param("password"), finish);
  }
  platform::log::debug(kDudizLoginServiceTag, "single sign-on without credentials");
  finishWith(finish, false, std::nullopt);
}

// Without saved state a failed check leaves the token and authorization in force as they are.
void QZDudizLoginService::verifyAccount_finishBlock(FinishBlock finish) { verifyAccount(finish, nullptr); }

void QZDudizLoginService::listJoinedCommunities_finishBlock(FinishBlock finish) {
  invoke(
      kNetworkListAction, nullptr,
      [finish](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
               const std::shared_ptr<QZResponseWrapper>& response) {
        // A missing or cancelled response fails without a message; another invalid one brings the
        // network error text.
        if (!response || !response->isValidResponse()) {
          if (!response || response->isCancelled()) return finishWith(finish, false, std::nullopt);
          return finishWith(finish, false, response->responseDiagnosis()->networkErrorMessage());
        }
        using Communities = std::vector<std::shared_ptr<QZCommunity>>;
        const Communities* list = std::any_cast<Communities>(&results);
        // The list may come by value or behind a shared pointer. Either way `list` points into
        // what `results` holds, so it is good only within this block.
        if (const auto* held = std::any_cast<std::shared_ptr<Communities>>(&results); held && *held) list = held->get();
        // An empty list counts as a failure, and the communities known so far are kept.
        if (!list || list->empty()) return finishWith(finish, false, std::nullopt);
        auto& managers = QZManagerContext::globalManagerContext();
        auto& communities = managers.communityManager();
        auto& manager = managers.userManager();
        communities.updateWithCommunitiesCurrentDomain(*list, manager.currentUserCompanyDomain());
        communities.storeCommunities();
        // The database is the current company's, by its company number.
        auto company = communities.currentCompany();
        // Null means the community chosen by the update above; through it the current company's
        // database is opened. Without a current company none is opened.
        if (!QZDBManager::sharedDBManager().isConnectingWithCommunity(company ? company->eid() : std::nullopt))
          communities.connectToCommunity(nullptr);
        // Set again, so the user is saved into the database now open.
        auto user = manager.currentUser();
        // The local pointer keeps the user while the manager holds none.
        manager.setCurrentUser(nullptr);
        manager.setCurrentUser(user);
        manager.storeUserData();
        managers.APNSManager().registerForRemoteNotification();
        // Reached only on success, and set before the finish block so that the caller already
        // finds it.
        QZSession::globalSession()->setProperty(platform::Value(true), QZSession::kUserIsSigningKey);
        finishWith(finish, true, std::nullopt);
      },
      [finish] { finishWith(finish, false, std::nullopt); });
}

// Handed over whole to the application state; this class clears nothing itself.
void QZDudizLoginService::signOut() { AppWideState::current()->signOut(); }
