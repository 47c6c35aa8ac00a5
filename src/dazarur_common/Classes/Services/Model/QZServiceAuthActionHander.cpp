#include "dazarur_common/Classes/Services/Model/QZServiceAuthActionHander.h"

#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"

namespace {

using Row = QZServiceActionRow;
using Q = Row::Queue;

std::any token(const QZServiceAnswer& a) {
  if (auto t = QZServiceAuthActionHander::_parseAsAuthToken(a)) return t;
  return {};
}

}  // namespace

const std::vector<QZServiceActionRow>& QZServiceAuthActionHander::actionTable() {
  // Mask 1, never 3: the sign-in itself never starts a silent sign-in.
  static const std::vector<Row> rows = {
      {"accessToken", Q::Send, 1, kAccessTokenSuffix, token},
      {"webLoginToken", Q::Receive, 1, kWebLoginTokenSuffix, token},
  };
  return rows;
}

std::shared_ptr<QZServiceAuthActionHander> QZServiceAuthActionHander::init() {
  auto h = std::make_shared<QZServiceAuthActionHander>();
  h->registerActionTable(actionTable());
  return h;
}

std::shared_ptr<QZAuthToken> QZServiceAuthActionHander::_parseAsAuthToken(const QZServiceAnswer& a) {
  if (!a.valid) return nullptr;
  return QZAuthToken::authTokenWithString(a.text);
}
