#pragma once
// The typed reads the microblog records share. Every one answers a missing
// key, a JSON null and a wrongly typed value (an array for a number, a
// number for a text) with its default, and takes any value as the map, so a
// null or a list where a map was expected reads as empty.
#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <vector>

namespace QZRecordReading {

using platform::Value;
using Text = std::optional<std::string>;
using TextList = std::optional<std::vector<std::string>>;

// A present text; nothing for anything else.
Text text(const Value& dict, const std::string& key);
// The value itself; the null value for a missing key or a JSON null.
const Value& object(const Value& dict, const std::string& key);
bool flag(const Value& dict, const std::string& key, bool defaultValue = false);
int integer(const Value& dict, const std::string& key, int defaultValue = 0);
double number(const Value& dict, const std::string& key);
float floatNumber(const Value& dict, const std::string& key);
unsigned long long unsigned64(const Value& dict, const std::string& key);
// A list of texts: nothing unless the value is a list; its non-text
// elements are left out.
TextList textList(const Value& dict, const std::string& key);
// Seconds since 1970 of an ASC date text, 0 when it reads as no date.
double ascSeconds(const Value& dict, const std::string& key, bool withMilliseconds);
// Whether the value is present and not the JSON null.
bool present(const Value& dict, const std::string& key);
// A list of texts as a JSON list; the null value for nothing.
Value valueOfTextList(const TextList& list);

// The strings-table text of a display key; the key itself when the table lacks it.
std::string localized(const std::string& key);

}  // namespace QZRecordReading
