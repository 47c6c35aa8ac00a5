#pragma once
// A dictionary kept as a keyed archive, read back with a plain property-list
// fallback for files written that way.
#include "platform/core/Value.h"

#include <optional>
#include <string>

namespace NSDictionary_File {

// Written atomically.
bool writeToArchivedFile(const platform::Value& dict, const std::string& path);
// The archived dictionary; else the file read as a property list; nothing
// when neither gives a dictionary.
std::optional<platform::Value> dictionaryWithArchivedFile(const std::string& path);

}  // namespace NSDictionary_File
