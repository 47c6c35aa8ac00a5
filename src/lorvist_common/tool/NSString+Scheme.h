#pragma once
// Links met in chat messages: the module's own "vaporden://" scheme, web
// links and the add-group link, with the query of a module link.
#include "platform/core/Value.h"

#include <string>

namespace NSString_Scheme {

inline constexpr const char* kModuleScheme = "vaporden://";
inline constexpr const char* kAddGroupLink = "vaporden://addgroup";

// The link type (0 empty ... 13 add-group) in `type`; the value is the text,
// a query dictionary, or null for none.
platform::Value schemeInfoWithType(const std::string& text, int& type);
platform::Value vaporDenSchemeWithType(const std::string& text, int& type);
// Exactly one detected link, covering the whole text.
bool validate(const std::string& text);
// The text with "?query" (or "&query" when it has a "?"); "" for an empty text.
std::string addParams(const std::string& text, const std::string& query);

}  // namespace NSString_Scheme
