#include "platform/web/ConsolePlugin.h"

#include "platform/core/Log.h"

namespace platform::web {

namespace {
constexpr const char* kConsolePluginTag = "web.console";
}

ConsolePlugin::ConsolePlugin() { registerAction("logLevel", &ConsolePlugin::logLevel); }

void ConsolePlugin::logLevel(const std::shared_ptr<InvokedCommand>& command) {
  std::string name = textOf(command->argumentAtIndexWithDefault(0, "LOG"));
  std::string text = textOf(command->argumentAtIndexWithDefault(1, ""));
  if (name == "ERROR")
    log::error(kConsolePluginTag, text);
  else if (name == "WARN")
    log::warning(kConsolePluginTag, text);
  // The page's console.log is what its user watches: shown at the default level.
  else if (name == "INFO" || name == "LOG")
    log::info(kConsolePluginTag, text);
  else
    log::debug(kConsolePluginTag, text);
}

}  // namespace platform::web
