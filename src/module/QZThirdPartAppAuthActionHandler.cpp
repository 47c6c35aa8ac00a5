/*
 * Reads an authorisation URL into a query, checks that query, and picks the message for a request
 * that failed. toQueryWithOpenURL stores the scheme, the host and five named parameters, and
 * validate reads them back under the same key constants. The message functions form a separate
 * path: the response version unpacks status and JSON and leaves the choice to the other. Scheme
 * and host are compared without regard to case, parameter names exactly.
 */
#include "module/QZThirdPartAppAuthActionHandler.h"

#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/core/Saturating.h"
#include "platform/core/Text.h"
#include "platform/core/Url.h"
#include "platform/net/Reachability.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Entries must be in lower case, as isSupportSchema lowers its argument before it compares.
constexpr std::array<const char*, 3> kSupportedSchemes = {"dazarur", "dazarur4ipad", "qzweiboavailable"};
// Codes in the JSON body, not HTTP statuses; they are looked at for a 4xx status other than 401.
constexpr std::array<int, 3> kExpiredTokenCodes = {40111, 40112, 40116};

std::string lowered(const std::string& s) {
  // The lambda takes unsigned char because std::tolower is undefined for a negative char other
  // than EOF.
  std::string out = s;
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string thirdPartAppAuthActionHandlerLocalized(const char* key) { return platform::Bundle::mainBundle()->localizedString(key); }

bool filled(const std::optional<std::string>& s) { return s && !s->empty(); }

// The answer's "code", when it is a whole number (or a text of one).
std::optional<long long> codeOf(const std::optional<platform::Value>& json) {
  if (!json || !json->is_object()) return std::nullopt;
  const platform::Value* code = platform::find(*json, "code");
  if (!code) return std::nullopt;
  if (code->is_number_integer()) return code->get<long long>();
  if (code->is_number_float()) {
    double d = code->get<double>();
    // Only a whole number inside the range: anything else is no code.
    if (std::trunc(d) != d || !(std::fabs(d) < 0x1p63)) return std::nullopt;
    // 2^63 itself is already refused above, so the cast has nothing to clamp: 40111.0 gives 40111,
    // while 40111.5, NaN and infinity never get here.
    return platform::saturatingCast<long long>(d);
  }
  if (code->is_string()) {
    const std::string& s = code->get<std::string>();
    // Eighteen digits at most keep std::stoll from throwing, since 999999999999999999 is below
    // 2^63. A sign or a space is refused too, so "40112" passes and "-1" does not.
    if (s.empty() || s.size() > 18 || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); }))
      return std::nullopt;
    return std::stoll(s);
  }
  return std::nullopt;
}

// The value of the first parameter of exactly this name in the raw query:
// names are compared whole and decoded, so neither "x_third_token=" nor a
// "?third_token=" inside another parameter's value counts. Nothing when the
// value does not decode.
std::optional<std::string> authQueryValue(const std::string& query, const std::string& name) {
  for (const std::string& piece : platform::text::split(query, "&")) {
    size_t equals = piece.find('=');
    if (equals == std::string::npos) continue;
    auto pieceName = platform::text::percentDecode(std::string_view(piece).substr(0, equals));
    if (!pieceName || *pieceName != name) continue;
    // Cut at the first "=" only, so "callback=a=b" gives "a=b". The first match settles it: a
    // later duplicate is not tried, even if this value does not decode.
    auto value = platform::text::percentDecode(std::string_view(piece).substr(equals + 1));
    if (!value) platform::log::warning("QZThirdPartAppAuth", "query value does not decode");
    return value;
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<QZThirdPartAppAuthActionHandler> QZThirdPartAppAuthActionHandler::initWithQuery(
    std::shared_ptr<QZQuery> query) {
  auto h = init();
  h->setQuery(std::move(query));
  return h;
}

std::shared_ptr<QZQuery> QZThirdPartAppAuthActionHandler::toQueryWithOpenURL(const std::optional<std::string>& url) {
  auto query = QZQuery::query();
  if (!url) return query;
  auto parsed = platform::URL::URLWithString(*url);
  if (!parsed) return query;
  query->setParameterStringValue(kSchemaKey, parsed->scheme());
  query->setParameterStringValue(kHostKey, parsed->host());
  const auto& text = parsed->query();
  if (!filled(text)) return query;
  for (const char* name : {kSourceKey, kThirdTokenKey, kCallbackKey, kUserNameKey, kPasswordKey})
    query->setParameterStringValue(name, authQueryValue(*text, name));
  return query;
}

bool QZThirdPartAppAuthActionHandler::isSupportSchema(const std::optional<std::string>& scheme) {
  if (!filled(scheme)) return false;
  const std::string s = lowered(*scheme);
  return std::any_of(kSupportedSchemes.begin(), kSupportedSchemes.end(), [&](const char* k) { return s == k; });
}

bool QZThirdPartAppAuthActionHandler::isSupportHost(const std::optional<std::string>& host) {
  return filled(host) && lowered(*host) == kAuthHost;
}

// An empty text counts as missing. A password without a user name or token is not enough, and
// source and callback are not required.
bool QZThirdPartAppAuthActionHandler::validate() {
  auto& q = query();
  if (!q) return false;
  if (!isSupportSchema(q->genericParameterForName(std::string(kSchemaKey)))) return false;
  if (!isSupportHost(q->genericParameterForName(std::string(kHostKey)))) return false;
  return filled(q->genericParameterForName(std::string(kThirdTokenKey))) ||
         filled(q->genericParameterForName(std::string(kUserNameKey)));
}

// 401 wins over the body's code. A 403 with code 40112 reports the expired token and sets canRetry
// to false; a 403 with an unlisted code, or a 500, falls through to the overtime text with
// canRetry true.
std::string QZThirdPartAppAuthActionHandler::messageForAuthorizeDidFailStatusJSONCanRetry(
    int statusCode, const std::optional<platform::Value>& json, bool* canRetry) {
  std::string message;
  if (statusCode >= 400 && statusCode <= 499) {
    if (statusCode == 401) {
      message = thirdPartAppAuthActionHandlerLocalized(kPasswordBrokenKey);
    } else if (auto code = codeOf(json);
               code && std::find(kExpiredTokenCodes.begin(), kExpiredTokenCodes.end(), *code) != kExpiredTokenCodes.end()) {
      message = thirdPartAppAuthActionHandlerLocalized(kTokenExpiredKey);
    }
  }
  if (!message.empty()) {
    if (canRetry) *canRetry = false;
    return message;
  }
  // An answer with a status shows the network was there, so reachability is asked for status 0
  // alone.
  bool offline = statusCode == 0 && !platform::net::Reachability::reachabilityForInternetConnection()->isReachable();
  if (canRetry) *canRetry = true;
  return thirdPartAppAuthActionHandlerLocalized(offline ? kUnreachableKey : kOvertimeKey);
}

std::string QZThirdPartAppAuthActionHandler::messageForAuthorizeDidFailResponseCanRetry(
    const std::shared_ptr<QZResponseWrapper>& response, bool* canRetry) {
  // No response is treated as status 0, which brings in the offline check.
  if (!response) return messageForAuthorizeDidFailStatusJSONCanRetry(0, std::nullopt, canRetry);
  return messageForAuthorizeDidFailStatusJSONCanRetry(response->statusCode(), response->responseAsJSONObject(),
                                                      canRetry);
}
