/*
 * Codes query values, reads a login hand-over from a URL, checks orientations and loads shipped
 * property lists. The helpers keep no state and work from their arguments, the shared
 * configuration or the main bundle.
 */
#include "lorvist_common/tool/PUXUtils.h"

#include "lorvist_common/tool/PUXConfig.h"
#include "platform/core/Bundle.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Text.h"
#include "platform/core/Url.h"

#include <algorithm>
#include <vector>

namespace {

// Empty pieces are kept: "a&&b" split on "&" gives "a", "" and "b". The separator must not be
// empty, or start would never advance and the loop would not end.
std::vector<std::string> splitOn(const std::string& text, const std::string& separator) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

}  // namespace

std::string PUXUtils::urlEncode(const std::string& text) {
  return platform::text::percentEncode(text, platform::text::kStrictComponent);
}

std::string PUXUtils::urlDecode(const std::string& text) { return platform::text::percentDecode(text).value_or(""); }

bool PUXUtils::analysisURLResult(const std::string& url, platform::Value& result) {
  auto parsed = platform::URL::URLWithString(url);
  if (!parsed || !parsed->query() || parsed->query()->empty()) return false;
  const std::string& query = *parsed->query();
  // One "==" anywhere selects the doubled form for the whole query, as in "a==1&&b==2". Its values
  // are taken as they stand, while those of the single form are percent-decoded.
  bool doubled = query.find("==") != std::string::npos;
  std::string pairSeparator = doubled ? "&&" : "&";
  std::string valueSeparator = doubled ? "==" : "=";
  auto pairs = splitOn(query, pairSeparator);
  if (pairs.size() < 3) return false;
  platform::Value entries = platform::Value::object();
  for (const std::string& pair : pairs) {
    if (pair.empty()) continue;
    auto parts = splitOn(pair, valueSeparator);
    // A pair needs exactly two non-empty parts, so "a=b=c" is skipped. A repeated key keeps its
    // last value.
    if (parts.size() != 2 || parts[0].empty() || parts[1].empty()) continue;
    entries[parts[0]] = doubled ? parts[1] : urlDecode(parts[1]);
  }
  // Counted again because skipped pairs and repeated keys can leave fewer entries than pairs.
  if (entries.size() < 3) return false;
  bool hasPassword = entries.contains("password");
  bool hasToken = entries.contains("token") && entries.contains("token_type");
  if (!entries.contains("cust3gNo") || !entries.contains("userName") || !(hasPassword || hasToken)) return false;
  // Written only on success, so the caller's value is unchanged when the answer is false.
  result = entries;
  return true;
}

bool PUXUtils::appShouldAutorotateToInterfaceOrientation(int orientation) {
  const auto& supported = PUXConfig::sharedConfig()->supportedOrientations;
  return std::find(supported.begin(), supported.end(), orientation) != supported.end();
}

std::optional<platform::Value> PUXUtils::getBundlePlist(const std::string& name) {
  auto path = platform::Bundle::mainBundle()->pathForResource(name, "plist");
  if (!path) return std::nullopt;
  return platform::PropertyList::readFile(*path);
}
