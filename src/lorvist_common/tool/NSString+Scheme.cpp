/*
 * Sorts a link text into a numbered type and returns the text, a query dictionary or null with it.
 * schemeInfoWithType tries its checks in a fixed order and passes module links on to
 * vaporDenSchemeWithType, which takes the type from the host and may change it from the query.
 * Both set the type on every path.
 */
#include "lorvist_common/tool/NSString+Scheme.h"

#include "platform/core/LinkDetector.h"
#include "platform/core/Text.h"

#include <cctype>

namespace NSString_Scheme {
namespace {

platform::Value moduleQuery(const std::string& query) {
  platform::Value dict = platform::Value::object();
  size_t start = 0;
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    std::string piece = query.substr(start, end - start);
    if (!piece.empty()) {
      // Without "=" the whole piece is the key and its value is empty. "a=b=c" gives a the value
      // "b". Nothing is unescaped here.
      size_t eq = piece.find('=');
      std::string key = piece.substr(0, eq);
      std::string value;
      if (eq != std::string::npos) {
        std::string rest = piece.substr(eq + 1);
        value = rest.substr(0, rest.find('='));
      }
      dict[key] = value;
    }
    // The last piece ends at size(), so start becomes size() + 1 and the loop ends.
    start = end + 1;
  }
  return dict;
}

}  // namespace

platform::Value vaporDenSchemeWithType(const std::string& text, int& type) {
  const size_t prefix = std::char_traits<char>::length(kModuleScheme);
  // The scheme is cut off by length alone, so the text must already begin with it, as
  // schemeInfoWithType makes sure.
  if (text.size() <= prefix) {
    type = 2;
    return text;
  }
  std::string rest = text.substr(prefix);
  size_t q = rest.find('?');
  std::string host = platform::text::trim(rest.substr(0, q));
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::optional<std::string> query;
  if (q != std::string::npos) {
    std::string after = rest.substr(q + 1);
    query = after.substr(0, after.find('?'));
  }
  static const std::pair<const char*, int> kHosts[] = {{"topic", 6},   {"status", 5},   {"local", 7},
                                                       {"todo", 8},    {"todonew", 9},  {"todolist", 10},
                                                       {"chat", 11},   {"personalsetting", 12}};
  type = 2;
  for (const auto& [name, value] : kHosts)
    if (host == name) type = value;
  if (type == 2) return text;
  platform::Value dict;  // none without a query
  if (query && !query->empty()) dict = moduleQuery(*query);
  if ((type == 8 || type == 10) && dict.is_object()) {
    if (const auto* to = platform::find(dict, "to"); to && to->is_string()) {
      const std::string& t = to->get_ref<const std::string&>();
      if (t == "detail") type = 8;
      else if (t == "list") type = 10;
      else if (t == "create") type = 9;
    }
  }
  return dict;
}

platform::Value schemeInfoWithType(const std::string& text, int& type) {
  if (text.empty()) {
    type = 0;
    return nullptr;
  }
  // Tested before the general module branch, where the host "addgroup" is not in the table and
  // would give type 2.
  if (text.starts_with(kAddGroupLink)) {
    type = 13;
    return nullptr;
  }
  if (!validate(text)) {
    type = 1;
    return text;
  }
  if (text.starts_with("http://")) {
    type = 3;
    return text;
  }
  if (text.starts_with("https://")) {
    type = 4;
    return text;
  }
  if (text.starts_with(kModuleScheme)) return vaporDenSchemeWithType(text, type);
  type = 2;
  return text;
}

bool validate(const std::string& text) { return platform::text::LinkDetector::isSingleLinkCoveringWholeText(text); }

std::string addParams(const std::string& text, const std::string& query) {
  if (text.empty()) return "";
  return text + (text.find('?') == std::string::npos ? "?" : "&") + query;
}

}  // namespace NSString_Scheme
