/*
 * Writes a page's console line to the platform log at the level its first argument names.
 */
#include "platform/web/ConsolePlugin.h"

#include "platform/core/Log.h"

namespace platform::web {

namespace {
constexpr const char* kConsolePluginTag = "web.console";
}

ConsolePlugin::ConsolePlugin() { registerAction("logLevel", &ConsolePlugin::logLevel); }

void ConsolePlugin::logLevel(const std::shared_ptr<InvokedCommand>& command) {
  // A missing or null level becomes "LOG", which ends at debug like every name not matched below;
  // the match is exact, so "error" is debug too.
  std::string name = textOf(command->argumentAtIndexWithDefault(0, "LOG"));
  std::string text = textOf(command->argumentAtIndexWithDefault(1, ""));
  if (name == "ERROR")
    log::error(kConsolePluginTag, text);
  else if (name == "WARN")
    log::warning(kConsolePluginTag, text);
  else if (name == "INFO")
    log::info(kConsolePluginTag, text);
  else
    log::debug(kConsolePluginTag, text);
}

}  // namespace platform::web
