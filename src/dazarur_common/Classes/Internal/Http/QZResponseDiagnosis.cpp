/*
 * Explains a failed response in two ways, both fed by the status taken at creation and the
 * response wrapper kept beside it. For the user, networkErrorMessage hands the body's JSON to
 * errorMessageForAnswer, which picks one text and falls back to the localized retry text. For the
 * log, getErrorMessage joins the status cause, the request path and the HTTP client's error. The
 * choice of the user's text is static, so it also works on an answer alone, with no diagnosis
 * object.
 */
#include "dazarur_common/Classes/Internal/Http/QZResponseDiagnosis.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestWrapper.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "platform/core/Bundle.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/core/Url.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Reachability.h"

std::shared_ptr<QZResponseDiagnosis> QZResponseDiagnosis::initWithResponseWrapper(
    const std::shared_ptr<QZResponseWrapper>& r) {
  auto d = std::make_shared<QZResponseDiagnosis>();
  d->responseWrapper_ = r;
  // Read once here and not refreshed later. -1 marks a missing wrapper, apart from the wrapper's
  // own 0 for no answer.
  d->statusCode_ = r ? r->statusCode() : -1;
  return d;
}

std::string QZResponseDiagnosis::getCauseDescription() const {
  static const std::map<int, const char*> causes = {
      {304, "There was no new data to return."},
      {400, "The request was invalid. An accompanying error message will explain why."},
      {401, "Authentication credentials were missing or incorrect."},
      {403, "The request is understood, but it has been refused."},
      {404, "The URI requested is invalid or the resource requested, such as a user, does not exist."},
      {413, "A parameter list is too long."},
      {500, "Something is broken. (Internal server error, please report to developers work for server side.)"},
      {502, "dazarur is down or being upgraded."},
      {503, "The qzweibo servers are up, but overloaded with requests. Try again later."},
  };
  auto it = causes.find(statusCode_);
  // Status 502 gives "502:dazarur is down or being upgraded.", while 418 is not in the table and
  // gives just "418:".
  return platform::format("%d:%@", {statusCode_, std::string(it == causes.end() ? "" : it->second)});
}

bool QZResponseDiagnosis::isNetworkAvailable() const {
  return platform::net::Reachability::reachabilityForInternetConnection()->isReachable();
}

std::optional<std::string> QZResponseDiagnosis::serverReasonForCode(const std::string& code) {
  static const std::map<std::string, std::string> table = {
      {"40361", "创建团队失败，最多只允许创建3个团队!"},
      {"40362", "申请加入团队失败，您已经申请加入该团队啦!"},
      {"403", "您已没有访问当前公司的权限，请切换工作圈后重试"},
  };
  auto it = table.find(code);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

bool QZResponseDiagnosis::hasChineseInString(const std::optional<std::string>& text) {
  if (!text) return false;
  // Works on UTF-16 units, so a character beyond U+FFFF arrives as two surrogates (U+D800 to
  // U+DFFF) and does not count, nor does full-width punctuation such as U+FF01. One 中 (U+4E2D) in
  // an English sentence is enough.
  for (char16_t unit : platform::text::toUtf16(*text))
    if (unit >= 0x4E00 && unit <= 0x9FFF) return true;
  return false;
}

std::string QZResponseDiagnosis::networkErrorMessage() {
  // Status 0 while offline returns the retry text without looking at the body. Status 0 with a
  // working network goes on, but responseAsJSONObject gives nothing below 200, so the result is
  // the same text.
  if (statusCode_ == 0 && !isNetworkAvailable())
    return platform::Bundle::mainBundle()->localizedString(kDataLoadFailKey);
  return errorMessageForAnswer(responseWrapper_ ? responseWrapper_->responseAsJSONObject() : std::nullopt);
}

std::string QZResponseDiagnosis::errorMessageForAnswer(const std::optional<platform::Value>& json) {
  const platform::Value* reason = nullptr;
  const platform::Value* message = nullptr;
  const platform::Value* code = nullptr;
  if (json && json->is_object()) {
    // A key holding JSON null counts as absent, so it cannot win over the next choice. The
    // pointers reach into json, which outlives them here.
    auto present = [&](const char* key) -> const platform::Value* {
      const platform::Value* v = platform::find(*json, key);
      return v && !v->is_null() ? v : nullptr;
    };
    reason = present("reason");
    message = present("message");
    code = present("code");
  }
  // The code goes through an integer to text: 40361 becomes "40361" and hits the table, whose
  // entry wins over any reason the server sent. A missing code becomes "0", which is not in the
  // table.
  if (auto hit = serverReasonForCode(platform::format("%d", {code ? platform::intOf(*code) : 0}))) return *hit;
  auto chinese = [](const platform::Value* v) {
    return v && v->is_string() && hasChineseInString(v->get<std::string>());
  };
  if (chinese(reason)) return reason->get<std::string>();
  if (chinese(message)) return message->get<std::string>();
  return platform::Bundle::mainBundle()->localizedString(kDataLoadFailKey);
}

std::optional<std::string> QZResponseDiagnosis::getErrorMessage() const {
  if (!responseWrapper_ || responseWrapper_->isValidResponse()) return std::nullopt;
  std::string out;
  if (statusCode_ != -1) out += platform::format("caused by:%@\n", {getCauseDescription()});
  auto request = responseWrapper_->requestWrapper() ? responseWrapper_->requestWrapper()->getHttpRequest() : nullptr;
  if (request) {
    // Only the path of the address is added, and the line is left out when the URL cannot be built
    // or its path is empty.
    if (auto url = platform::URL::URLWithString(request->url()); url && !url->path().empty())
      out += platform::format("request - %@\n", {url->path()});
    if (request->error()) out += platform::format("error - %@\n", {request->error()->localizedDescription()});
  }
  return out;
}
