#include "dazarur_common/Classes/Services/Model/QZDudizLoginService.h"

#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Internal/Http/QZXAuthAuthorization.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionExecutor.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"

#include <algorithm>
#include <cctype>

void QZDudizLoginService::updateAuthorizationForServicesContext() {
  auto token = QZManagerContext::globalManagerContext().userManager().accessToken();
  QZDudizServicesContext::defaultContext()->updateAuthorization(QZXAuthAuthorization::xAuthorizationWithAccessToken(token));
}

void QZDudizLoginService::signInUserPasswordFinishBlock(const std::optional<std::string>& userName,
                                                        const std::optional<std::string>& password,
                                                        FinishBlock finish) {
  if (!userName || userName->empty() || !password || password->empty()) {
    if (finish) finish(false);
    return;
  }
  std::string lower = *userName;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  auto query = QZQuery::query();
  query->setParameterStringValue("x_auth_username", lower);
  query->setParameterStringValue("x_auth_password", *password);
  query->setParameterStringValue("x_auth_mode", std::string("client_auth"));
  auto invoker = QZServiceActionInvoker::invokerWithSenderServiceFullyPathQuery(nullptr, std::string(kAccessTokenAction),
                                                                                query);
  auto finished = std::make_shared<bool>(false);
  invoker->setDidCompleteBlock([finish, finished](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
                                                  const std::shared_ptr<QZResponseWrapper>&) {
    *finished = true;
    const auto* token = std::any_cast<std::shared_ptr<QZAuthToken>>(&results);
    if (!token || !*token) {
      if (finish) finish(false);
      return;
    }
    QZManagerContext::globalManagerContext().userManager().setAccessToken(*token);
    updateAuthorizationForServicesContext();
    if (finish) finish(true);
  });
  auto executor = QZDudizServicesContext::defaultContext()->serviceActionExecutor();
  executor->execute(invoker);
  // A sign-in that could not even be routed fails at once instead of
  // holding its caller for good.
  const auto& live = executor->invokers();
  if (!*finished && std::find(live.begin(), live.end(), invoker) == live.end() && finish) finish(false);
}
