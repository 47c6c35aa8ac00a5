/*
 * Decides whether an address belongs to a permitted origin by reducing both sides to one normal
 * form and comparing the text. The configured and company lists are gathered anew on each check,
 * so no cached copy can go stale.
 */
#include "web/QZBridgeOrigins.h"

#include "lorvist_common/net/TesselClient.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/core/Bundle.h"
#include "platform/core/Text.h"
#include "platform/core/Url.h"

std::optional<std::string> QZBridgeOrigins::originOf(const std::string& address) {
  auto url = platform::URL::URLWithString(address);
  if (!url || !url->scheme()) return std::nullopt;
  const std::string scheme = platform::text::lowercase(*url->scheme());
  if (scheme != "http" && scheme != "https") return std::nullopt;
  auto host = url->host();
  if (!host || host->empty()) return std::nullopt;
  // The default port is filled in, so an https address without a port equals the same one with
  // 443.
  const int port = url->port().value_or(scheme == "https" ? 443 : 80);
  return scheme + "://" + platform::text::lowercase(*host) + ":" + std::to_string(port);
}

std::vector<std::string> QZBridgeOrigins::configuredOrigins() {
  std::vector<std::string> origins;
  const platform::Value* v = platform::find(platform::Bundle::mainBundle()->infoDictionary(), kAllowedOriginsInfoKey);
  if (!v || !v->is_string()) return origins;
  const std::string& text = v->get<std::string>();
  std::string word;
  // Ends the current word. Words without an origin, such as the empty one between a comma and a
  // blank, are dropped.
  auto flush = [&] {
    if (auto o = originOf(word)) origins.push_back(*o);
    word.clear();
  };
  for (char c : text) {
    if (c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r') flush();
    else word += c;
  }
  // The last word has no separator after it, so it is taken here.
  flush();
  return origins;
}

std::vector<std::string> QZBridgeOrigins::companyOrigins() {
  std::vector<std::string> origins;
  for (const std::string& server : {PUXSetting::sharedSetting()->url(), TesselClient::tesseloBaseUrl()})
    if (auto o = originOf(server)) origins.push_back(*o);
  return origins;
}

bool QZBridgeOrigins::isOriginIn(const std::string& address, const std::vector<std::string>& origins) {
  auto origin = originOf(address);
  if (!origin) return false;
  // Candidates are normalised too, so full addresses can be passed. One without an origin cannot
  // match, since origin holds a value here.
  for (const auto& candidate : origins)
    if (originOf(candidate) == origin) return true;
  return false;
}

bool QZBridgeOrigins::isAllowed(const std::string& address, const std::vector<std::string>& extra) {
  // An address without an origin is refused before the lists are gathered.
  if (!originOf(address)) return false;
  return isOriginIn(address, extra) || isOriginIn(address, configuredOrigins()) ||
         isOriginIn(address, companyOrigins());
}
