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
  // the new name; else a copy in Documents. The source is removed once the
  // copy is made only when it is the application's own file (inside its
  // home, not a link); any other file is left as it was. A name that is not
  // a bare file name with a listed extension, or a path that leads to no
  // file this user may read, is never copied: the path is given back.
  static std::string placeFile(const std::string& filePath, const std::string& suffix, const std::string& baseName);

  std::string filePath;
  std::string reSuffixName;
  std::shared_ptr<OpenDirViewController> passDelegate;
};
