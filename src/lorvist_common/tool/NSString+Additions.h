#pragma once
// Text helpers of the IM side: identifiers, blank tests, numeric account
// names and query dictionaries.
#include "platform/core/Value.h"

#include <string>

namespace NSString_Additions {

// A new random UUID, upper-case hexadecimal.
std::string generateGuid();
// True for "" or when every character is white space or a line break.
bool isWhitespaceAndNewlines(const std::string& text);
// True for "" or when nothing is left after trimming white space (line breaks count).
bool isEmptyOrWhitespace(const std::string& text);
// Pieces between runs of "&" and ";", each "key=value" with both unescaped.
platform::Value queryDictionaryUsingEncoding(const std::string& text);
// The entries as "key=value" ("?" and "=" in values escaped) after "?" or "&".
std::string stringByAddingQueryDictionary(const std::string& text, const platform::Value& dictionary);
// The whole text is one integer: leading white space and a sign allowed, nothing after.
bool isNumText(const std::string& text);

}  // namespace NSString_Additions
