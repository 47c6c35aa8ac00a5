#include "plugins/OpenDirPlugin.h"

#include "platform/core/AppHome.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/ui/Color.h"
#include "plugins/OpenDirViewController.h"
#include "plugins/PluginConventions.h"
#include "sdk/Application.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

using plugin_conventions::textArgument;

namespace {
constexpr const char* kOpenDirPluginTag = "OpenDirPlugin";

// The file itself, not a link, and where it really lies is inside the
// application's home: only such a file may be moved into Documents. A
// path the user typed can name any file of theirs (an absolute path, "..",
// a link or a linked folder on the way).
bool isTheApplicationsOwn(const std::string& path) {
  auto attributes = platform::FileManager::attributesOfItemAtPath(path);
  if (!attributes || attributes->type != platform::FileType::Regular) return false;
  std::error_code ec;
  const auto real = std::filesystem::canonical(path, ec);
  if (ec) return false;
  const auto home = std::filesystem::canonical(platform::AppHome::root(), ec);
  if (ec) return false;
  auto [h, r] = std::mismatch(home.begin(), home.end(), real.begin(), real.end());
  return h == home.end() && r != real.end();
}

bool isListed(const std::string& ext) {
  for (const auto* list : {&OpenDirViewController::mediaList(), &OpenDirViewController::documentList()})
    if (std::find(list->begin(), list->end(), ext) != list->end()) return true;
  return false;
}
}  // namespace

OpenDirPlugin::OpenDirPlugin() { registerAction("openDir", &OpenDirPlugin::openDir); }

std::string OpenDirPlugin::placeFile(const std::string& source, const std::string& suffix, const std::string& baseName) {
  // Nothing this user may open (gone, a folder, a device, a pipe, or a link
  // to one): nothing is copied, and the viewer says it finds no file.
  if (!platform::FileManager::isReadableFileAtPath(source)) return source;
  std::string newName = baseName + "." + suffix;
  std::string last = source.substr(source.rfind('/') == std::string::npos ? 0 : source.rfind('/') + 1);
  if (last == newName) return source;
  // Page input: one bare name with an extension of the lists, nothing else.
  if (!platform::path::isSafeComponent(baseName) || !isListed(suffix) || !platform::path::isSafeComponent(newName)) {
    platform::log::warning(kOpenDirPluginTag, "a new name that is not a bare file name with a listed extension was refused");
    return source;
  }
  std::string documents = sdk::Application::getDocumentDicPath();
  auto target = platform::path::joinInside(documents, newName);
  if (!target) return source;
  platform::FileManager::createDirectoryAtPath(documents);
  // What the path leads to is copied (never the link itself, which the
  // viewer would follow out again); an existing name is never overwritten.
  std::error_code ec;
  if (!std::filesystem::copy_file(source, *target, std::filesystem::copy_options::none, ec)) {
    // The source stays where it is and is shown there.
    platform::log::warning(kOpenDirPluginTag, "the file could not be copied into Documents; it is shown in place");
    return source;
  }
  // Only the application's own download moves; a file of the user's
  // elsewhere (or a link to it) is left as it was.
  if (isTheApplicationsOwn(source)) platform::FileManager::removeItemAtPath(source);
  return *target;
}

void OpenDirPlugin::openDir(const Command& command) {
  filePath = textArgument(*command, 0);
  reSuffixName = textArgument(*command, 1);
  std::string viewerPath = placeFile(filePath, reSuffixName, textArgument(*command, 2));
  auto viewer = std::make_shared<OpenDirViewController>();
  viewer->view()->setBackgroundColor(platform::ui::Color::whiteColor());
  passDelegate = viewer;
  viewer->setValueValue2(viewerPath, reSuffixName);
  if (auto container = viewController()) container->presentViewControllerAnimatedCompletion(viewer, true, nullptr);
}
