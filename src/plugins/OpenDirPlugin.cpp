#include "plugins/OpenDirPlugin.h"

#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/ui/Color.h"
#include "plugins/OpenDirViewController.h"
#include "plugins/PluginConventions.h"
#include "sdk/Application.h"

#include <algorithm>

using plugin_conventions::textArgument;

namespace {
constexpr const char* kOpenDirPluginTag = "OpenDirPlugin";

bool isListed(const std::string& ext) {
  for (const auto* list : {&OpenDirViewController::mediaList(), &OpenDirViewController::documentList()})
    if (std::find(list->begin(), list->end(), ext) != list->end()) return true;
  return false;
}
}  // namespace

OpenDirPlugin::OpenDirPlugin() { registerAction("openDir", &OpenDirPlugin::openDir); }

std::string OpenDirPlugin::placeFile(const std::string& source, const std::string& suffix, const std::string& baseName) {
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
  auto attributes = platform::FileManager::attributesOfItemAtPath(source);
  if (!target || !attributes || attributes->type != platform::FileType::Regular) return source;
  platform::FileManager::createDirectoryAtPath(documents);
  if (!platform::FileManager::copyItemAtPath(source, *target)) {
    // The source stays where it is and is shown there.
    platform::log::warning(kOpenDirPluginTag, "the file could not be copied into Documents; it is shown in place");
    return source;
  }
  platform::FileManager::removeItemAtPath(source);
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
