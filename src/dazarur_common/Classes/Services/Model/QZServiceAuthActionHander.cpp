/*
 * Registers the two token requests and reads both answers through _parseAsAuthToken, which takes
 * the body as text rather than as JSON.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceAuthActionHander.h"

#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"

namespace {

using ServiceAuthActionHanderRow = QZServiceActionRow;
using ServiceAuthActionHanderQ = ServiceAuthActionHanderRow::Queue;

// A null token becomes an empty any; wrapped as it is, it would still make has_value true.
std::any serviceAuthActionHanderToken(const QZServiceAnswer& a) {
  if (auto t = QZServiceAuthActionHander::_parseAsAuthToken(a)) return t;
  return {};
}

}  // namespace

const std::vector<QZServiceActionRow>& QZServiceAuthActionHander::actionTable() {
  // Mask 1, never 3: the sign-in itself never starts a silent sign-in.
  static const std::vector<ServiceAuthActionHanderRow> rows = {
      {"accessToken", ServiceAuthActionHanderQ::Send, 1, kAccessTokenSuffix, serviceAuthActionHanderToken},
      {"webLoginToken", ServiceAuthActionHanderQ::Receive, 1, kWebLoginTokenSuffix, serviceAuthActionHanderToken},
  };
  return rows;
}

std::shared_ptr<QZServiceAuthActionHander> QZServiceAuthActionHander::init() {
  auto h = std::make_shared<QZServiceAuthActionHander>();
  h->registerActionTable(actionTable());
  return h;
}

std::shared_ptr<QZAuthToken> QZServiceAuthActionHander::_parseAsAuthToken(const QZServiceAnswer& a) {
  // The status is tested first, so the body of an error answer is never parsed as a token.
  if (!a.valid) return nullptr;
  return QZAuthToken::authTokenWithString(a.text);
}
