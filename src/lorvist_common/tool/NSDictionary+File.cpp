/*
 * Saves a dictionary as a keyed archive and loads it again, with a second attempt as a property
 * list for a file that is not an archive.
 */
#include "lorvist_common/tool/NSDictionary+File.h"

#include "platform/core/KeyedArchive.h"
#include "platform/core/PropertyList.h"

namespace NSDictionary_File {

bool writeToArchivedFile(const platform::Value& dict, const std::string& path) {
  // Settings are saved at every step of a sign-in, mostly unchanged.
  auto data = platform::KeyedArchiver::archivedDataWithRootValue(dict);
  return data && data->writeToFileAtomicallyIfChanged(path);
}

std::optional<platform::Value> dictionaryWithArchivedFile(const std::string& path) {
  auto result = platform::KeyedArchiver::unarchiveObjectWithFile(path);
  if (result.status == platform::UnarchiveStatus::Object && result.value && result.value->is_object()) return result.value;
  // An archive whose root is not a dictionary is not read a second time; it gives nothing.
  if (result.status == platform::UnarchiveStatus::NotAnArchive) {
    auto plain = platform::PropertyList::readFile(path);
    if (plain && plain->is_object()) return plain;
  }
  return std::nullopt;
}

}  // namespace NSDictionary_File
