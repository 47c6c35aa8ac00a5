#pragma once
// Shows a file the page downloaded: gives it its proper name inside the
// Documents folder and presents the viewer. No answer to the page.
#include "platform/web/Plugin.h"

#include <memory>
#include <string>

class OpenDirViewController;

class OpenDirPlugin : public platform::web::Plugin {
 public:
  using Command = std::shared_ptr<platform::web::InvokedCommand>;

  OpenDirPlugin();

  void openDir(const Command& command);

  // Where the viewer shows the file: in place when its last part is already
  // the new name; else a copy in Documents (the source removed only once
  // the copy is made). A name that is not a bare file name with a listed
  // extension is never copied: the file is shown in place.
  static std::string placeFile(const std::string& filePath, const std::string& suffix, const std::string& baseName);

  std::string filePath;
  std::string reSuffixName;
  std::shared_ptr<OpenDirViewController> passDelegate;
};
