#pragma once
// File operations as the app uses them. Copies, moves and links never
// replace an existing destination; failures are logged and returned.
#include "platform/core/Data.h"
#include "platform/core/Date.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class FileType { Regular, Directory, SymbolicLink, Other };

struct FileAttributes {
  FileType type = FileType::Other;
  unsigned long long size = 0;
  Date modificationDate;
  unsigned permissions = 0;  // the mode's permission bits
};

struct DirectoryEntry {
  std::string path;  // relative to the listed folder
  FileAttributes attributes;
};

class FileManager {
 public:
  static bool fileExistsAtPath(const std::string& path, bool* isDirectory = nullptr);
  // A regular file this user may read, at `path` or where a link there
  // leads (never a folder, a device or a pipe, which a reader would hang on).
  static bool isReadableFileAtPath(const std::string& path);
  // Succeeds when the folder is there afterwards (already existing too).
  static bool createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories = true);

  // Names directly in `path`, sorted; nothing when it cannot be listed.
  static std::optional<std::vector<std::string>> contentsOfDirectoryAtPath(const std::string& path);
  // Every relative path below `path`, sorted, folders before their content.
  static std::optional<std::vector<std::string>> subpathsOfDirectoryAtPath(const std::string& path);
  // Entries with their type, size and date, one level or the whole tree.
  static std::optional<std::vector<DirectoryEntry>> listDirectory(const std::string& path, bool recursive);

  // Folders are copied with their content.
  static bool copyItemAtPath(const std::string& source, const std::string& destination);
  static bool moveItemAtPath(const std::string& source, const std::string& destination);
  // A hard link: both names then stand for one file.
  static bool linkItemAtPath(const std::string& source, const std::string& destination);
  // Removes a file or a folder with its content; false when nothing was there.
  static bool removeItemAtPath(const std::string& path);

  // Of the item itself (a symbolic link is not followed).
  static std::optional<FileAttributes> attributesOfItemAtPath(const std::string& path);
  static bool setModificationDate(const std::string& path, Date date);
  // Creates the file when missing.
  static bool appendData(const std::string& path, const Data& data);

  // Extended attributes live in the "user." namespace; `name` is given
  // without it.
  static bool setExtendedAttribute(const std::string& path, const std::string& name, const Data& value);
  static std::optional<Data> extendedAttribute(const std::string& path, const std::string& name);
  static bool removeExtendedAttribute(const std::string& path, const std::string& name);
};

}  // namespace platform
