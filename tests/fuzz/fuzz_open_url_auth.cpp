// Opening URLs of other applications into the authorisation query, and the
// failure answer of an authorisation request into its user message. The
// first line of the input is the URL; the rest is the answer's JSON, with
// the status taken from the URL's length.
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "module/QZThirdPartAppAuthActionHandler.h"
#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t newline = input.find('\n');
  std::string url(input.substr(0, newline));
  auto handler = QZThirdPartAppAuthActionHandler::initWithQuery(QZThirdPartAppAuthActionHandler::toQueryWithOpenURL(url));
  (void)handler->execute();
  (void)handler->query()->genericParameterForName(std::string(QZThirdPartAppAuthActionHandler::kPasswordKey));

  std::optional<platform::Value> json;
  if (newline != std::string_view::npos) json = platform::json::parse(input.substr(newline + 1));
  bool retry = false;
  static const int statuses[] = {0, 401, 403, 404, 499, 500};
  (void)QZThirdPartAppAuthActionHandler::messageForAuthorizeDidFailStatusJSONCanRetry(
      statuses[url.size() % (sizeof statuses / sizeof *statuses)], json, &retry);
  return 0;
}
