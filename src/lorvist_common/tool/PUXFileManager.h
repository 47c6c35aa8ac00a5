#pragma once
// The module's files below Documents. Paths given relative to Documents
// never reach outside it: a path whose ".." parts would leave the folder is
// refused, and so is an absolute one.
#include "platform/core/Data.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class Image;
}

class PUXFileManager {
 public:
  // Documents joined with a relative path; nothing when it would leave Documents.
  static std::optional<std::string> fileFullPathAtDocumentsDirectory(const std::string& relativePath);
  // Documents/"lorvist", created when missing.
  static std::string lorvistPath();
  static bool fileExistAtLorvistPath(const std::string& fileName);
  // The module folder plus the open id, created when missing. Nothing for an
  // empty open id or one that is not a single file name.
  static std::optional<std::string> currentUserPathWithOpenId(const std::string& openId);
  // The account's "jx.db" (its folder is created on the way).
  static std::optional<std::string> lorvistDBPathWithOpenId(const std::string& openId);

  static bool fileExistAtDocumentsDirectory(const std::string& relativePath);
  // A text as UTF-8, data byte for byte; any other value writes nothing.
  static bool writeToFileFileName(const platform::Value& content, const std::string& relativePath);
  static bool writeToFileFileName(const std::string& text, const std::string& relativePath);
  static bool writeToFileFileName(const platform::Data& data, const std::string& relativePath);
  // The name is escaped into one file name; `updateTime` ("yyyy-MM-dd
  // HH:mm:ss") becomes the file's date when it parses.
  static bool writeImageNameFolderUpdateTime(const platform::Data& image, const std::string& name,
                                             const std::optional<std::string>& folder,
                                             const std::optional<std::string>& updateTime);
  static bool imageExistFolder(const std::string& name, const std::optional<std::string>& folder);
  static std::shared_ptr<platform::ui::Image> readImageFolder(const std::string& name, const std::optional<std::string>& folder);
  // "1970-01-01 00:00:00" when the image is missing.
  static std::string imageModificationDateFolder(const std::string& name, const std::optional<std::string>& folder);
  static bool deleteFileAtDocumentsDirectory(const std::string& relativePath);
  static bool deleteAllFilesAtDocumentsDirectory();
  // Copies a resource of the bundle over Documents/name, keeping the old
  // file until the copy succeeded.
  static bool resourcePathToDocumentsPathSkipBackup(const std::string& name, bool skipBackup);
  static unsigned long long sizeOfFile(const std::string& relativePath);
  static void addSkipBackupAttributeToPath(const std::string& fullPath);

  // The escaped single file name of an image.
  static std::string escapedImageName(const std::string& name);
};
