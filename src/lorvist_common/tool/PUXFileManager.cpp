/*
 * Turns names and relative paths into full paths below the documents folder and reads, writes,
 * copies and deletes the files there. Relative paths go through fileFullPathAtDocumentsDirectory,
 * whose empty result makes the calling method give up with false, zero, null or a fallback date.
 * Account paths build on each other instead: documents folder, module folder, open id folder,
 * database file, with the folders created along the way. Image methods share one helper for the
 * path, so that writing, finding and reading an image agree on its file. The class keeps no state
 * between calls; what persists is on disk.
 */
#include "lorvist_common/tool/PUXFileManager.h"

#include "platform/core/AppHome.h"
#include "platform/core/Bundle.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/Text.h"
#include "platform/ui/Image.h"

#include <filesystem>
#include <system_error>

using platform::FileManager;

namespace {

constexpr const char* kFileManagerTag = "PUXFileManager";
constexpr const char* kLorvistFolder = "lorvist";
constexpr const char* kDatabaseFile = "jx.db";
constexpr const char* kDateFormat = "yyyy-MM-dd HH:mm:ss";
constexpr const char* kNoDate = "1970-01-01 00:00:00";
constexpr const char* kBackupSuffix = "-backup";
constexpr const char* kSkipBackupAttribute = "com.apple.MobileBackup";

// Creation errors are not reported; the path is returned all the same.
std::string createdFolder(std::string path) {
  // The error_code overload keeps create_directories from throwing; a folder that already exists
  // is not an error.
  std::error_code ignored;
  std::filesystem::create_directories(path, ignored);
  return path;
}

void logError(const char* operation, int line, const std::string& message) {
  platform::log::error(kFileManagerTag, std::string(operation) + " [" + std::to_string(line) + "] Error: " + message);
}

// Documents/folder/escaped name, or Documents/escaped name.
std::optional<std::string> imagePath(const std::string& name, const std::optional<std::string>& folder) {
  // The folder is used as given and may have several levels, while the name is escaped to a single
  // component: folder "a/b" with name "c/d" gives a file directly inside a/b.
  std::string file = PUXFileManager::escapedImageName(name);
  if (!folder || folder->empty()) return PUXFileManager::fileFullPathAtDocumentsDirectory(file);
  auto dir = PUXFileManager::fileFullPathAtDocumentsDirectory(*folder);
  if (!dir) return std::nullopt;
  return platform::path::append(*dir, file);
}

// Opening with "wb" empties an existing file first, so a failed write does not leave the old
// content behind. Parent folders are not created here; a missing one makes fopen fail and the
// result false.
bool writePlain(const std::optional<std::string>& path, std::string_view bytes) {
  if (!path) return false;
  FILE* f = std::fopen(path->c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the condition so that the file is closed even after a short write. It
  // also flushes the buffered bytes, so a full disk may only show up here.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

std::optional<std::string> PUXFileManager::fileFullPathAtDocumentsDirectory(const std::string& relativePath) {
  auto path = platform::path::joinInside(platform::AppHome::documents(), relativePath);
  if (!path) platform::log::error(kFileManagerTag, "refused a path that leaves the documents folder");
  return path;
}

std::string PUXFileManager::lorvistPath() {
  return createdFolder(platform::path::append(platform::AppHome::documents(), kLorvistFolder));
}

bool PUXFileManager::fileExistAtLorvistPath(const std::string& fileName) {
  // Needed because the append below is a plain join without the check that joinInside makes.
  // Asking about a valid name also creates the module folder, through lorvistPath.
  if (!platform::path::isSafeComponent(fileName)) return false;
  return FileManager::fileExistsAtPath(platform::path::append(lorvistPath(), fileName));
}

std::optional<std::string> PUXFileManager::currentUserPathWithOpenId(const std::string& openId) {
  if (!platform::path::isSafeComponent(openId)) {
    platform::log::error(kFileManagerTag, "Invalid parameter not satisfying: openId");
    return std::nullopt;
  }
  return createdFolder(platform::path::append(lorvistPath(), openId));
}

// Only the folder is created; the database file itself may not exist yet when the path is
// returned.
std::optional<std::string> PUXFileManager::lorvistDBPathWithOpenId(const std::string& openId) {
  auto folder = currentUserPathWithOpenId(openId);
  if (!folder) return std::nullopt;
  return platform::path::append(*folder, kDatabaseFile);
}

bool PUXFileManager::fileExistAtDocumentsDirectory(const std::string& relativePath) {
  auto path = fileFullPathAtDocumentsDirectory(relativePath);
  return path && FileManager::fileExistsAtPath(*path);
}

bool PUXFileManager::writeToFileFileName(const platform::Value& content, const std::string& relativePath) {
  // The std::string result matches the text overload exactly, so the call does not come back to
  // this one.
  if (content.is_string()) return writeToFileFileName(content.get<std::string>(), relativePath);
  if (content.is_binary()) {
    const auto& bytes = content.get_binary();
    return writeToFileFileName(platform::Data(std::vector<uint8_t>(bytes.begin(), bytes.end())), relativePath);
  }
  return false;
}

bool PUXFileManager::writeToFileFileName(const std::string& text, const std::string& relativePath) {
  return writePlain(fileFullPathAtDocumentsDirectory(relativePath), text);
}

bool PUXFileManager::writeToFileFileName(const platform::Data& data, const std::string& relativePath) {
  return writePlain(fileFullPathAtDocumentsDirectory(relativePath), data.view());
}

std::string PUXFileManager::escapedImageName(const std::string& name) {
  // The slash is in the set so that a name cannot add a folder level, and the percent sign so that
  // a name containing "%2F" stays distinct from one containing "/". Escaping an already escaped
  // name therefore changes it again: "%20" becomes "%2520". Callers pass the raw name.
  static const platform::text::PercentSet set = platform::text::kLegacyEscape.alsoEscaping("!*'();:@&=+$,/?%#[] \"");
  return platform::text::percentEncode(name, set);
}

bool PUXFileManager::writeImageNameFolderUpdateTime(const platform::Data& image, const std::string& name,
                                                    const std::optional<std::string>& folder,
                                                    const std::optional<std::string>& updateTime) {
  // The folder must exist before writePlain opens the file. Without a folder the image goes
  // directly into the documents folder.
  if (folder && !folder->empty()) {
    auto dir = fileFullPathAtDocumentsDirectory(*folder);
    if (!dir) return false;
    createdFolder(*dir);
  }
  auto path = imagePath(name, folder);
  if (!writePlain(path, image.view())) return false;
  // Runs after the write, which would otherwise set the date to now. A text that does not parse
  // leaves the time of the write, and the result is still true.
  if (updateTime) {
    platform::DateFormatter formatter(kDateFormat);
    if (auto date = formatter.dateFromString(*updateTime)) FileManager::setModificationDate(*path, *date);
  }
  return true;
}

bool PUXFileManager::imageExistFolder(const std::string& name, const std::optional<std::string>& folder) {
  auto path = imagePath(name, folder);
  return path && FileManager::fileExistsAtPath(*path);
}

std::shared_ptr<platform::ui::Image> PUXFileManager::readImageFolder(const std::string& name,
                                                                     const std::optional<std::string>& folder) {
  auto path = imagePath(name, folder);
  return path ? platform::ui::Image::imageWithContentsOfFile(*path) : nullptr;
}

std::string PUXFileManager::imageModificationDateFolder(const std::string& name, const std::optional<std::string>& folder) {
  auto path = imagePath(name, folder);
  auto attributes = path ? FileManager::attributesOfItemAtPath(*path) : std::nullopt;
  if (!attributes) return kNoDate;
  // The same pattern as in writeImageNameFolderUpdateTime, so an update time stored there reads
  // back in the form it was given.
  return platform::DateFormatter(kDateFormat).stringFromDate(attributes->modificationDate);
}

bool PUXFileManager::deleteFileAtDocumentsDirectory(const std::string& relativePath) {
  auto path = fileFullPathAtDocumentsDirectory(relativePath);
  if (!path || !FileManager::fileExistsAtPath(*path)) return false;
  return FileManager::removeItemAtPath(*path);
}

bool PUXFileManager::deleteAllFilesAtDocumentsDirectory() {
  std::string documents = platform::AppHome::documents();
  auto names = FileManager::contentsOfDirectoryAtPath(documents);
  if (!names) return false;
  bool all = true;
  // One failed removal does not stop the rest; it only turns the result false. An empty folder
  // counts as success. The module folder goes too, and lorvistPath makes it again on its next
  // call.
  for (const auto& name : *names)
    if (!FileManager::removeItemAtPath(platform::path::append(documents, name))) all = false;
  return all;
}

bool PUXFileManager::resourcePathToDocumentsPathSkipBackup(const std::string& name, bool skipBackup) {
  auto target = fileFullPathAtDocumentsDirectory(name);
  auto source = platform::path::joinInside(platform::Bundle::mainBundle()->resourcePath(), name);
  if (!target || !source) return false;
  // The attribute belongs to the file and not to its path, so each newly placed target has to be
  // marked again.
  auto mark = [&] {
    if (skipBackup) addSkipBackupAttributeToPath(*target);
  };
  if (!FileManager::fileExistsAtPath(*target)) {
    bool copied = FileManager::copyItemAtPath(*source, *target);
    mark();
    if (!copied) logError(__func__, __LINE__, "could not copy the resource " + name);
    return copied;
  }
  std::string backup = *target + kBackupSuffix;
  // A backup left by an interrupted earlier run is removed to free the name for the move. For
  // "a.db" that name is "a.db-backup", beside the target.
  if (FileManager::fileExistsAtPath(backup)) FileManager::removeItemAtPath(backup);
  if (!FileManager::moveItemAtPath(*target, backup)) {
    logError(__func__, __LINE__, "could not move aside " + name);
    return false;
  }
  bool copied = FileManager::copyItemAtPath(*source, *target);
  // The old file is dropped only once the new copy is complete.
  if (copied) {
    mark();
    FileManager::removeItemAtPath(backup);
    return true;
  }
  // A failed copy may leave a partial file, which has to go before the old one can move back to
  // its name.
  if (FileManager::fileExistsAtPath(*target)) FileManager::removeItemAtPath(*target);
  FileManager::moveItemAtPath(backup, *target);
  mark();
  logError(__func__, __LINE__, "could not copy the resource " + name);
  return false;
}

// Zero stands for a refused path, a missing file and unreadable attributes as well as for an empty
// file, so callers cannot tell these apart by the result.
unsigned long long PUXFileManager::sizeOfFile(const std::string& relativePath) {
  auto path = fileFullPathAtDocumentsDirectory(relativePath);
  if (!path || !FileManager::fileExistsAtPath(*path)) return 0;
  auto attributes = FileManager::attributesOfItemAtPath(*path);
  if (!attributes) {
    logError(__func__, __LINE__, "could not read the size of " + relativePath);
    return 0;
  }
  platform::log::info(kFileManagerTag, "NSFileSize:" + std::to_string(attributes->size));
  return attributes->size;
}

void PUXFileManager::addSkipBackupAttributeToPath(const std::string& fullPath) {
  // The attribute's value is a single byte of 1. Unlike most methods here this one takes a full
  // path and does not check that it lies below the documents folder.
  const uint8_t one = 1;
  FileManager::setExtendedAttribute(fullPath, kSkipBackupAttribute, platform::Data(&one, 1));
}
