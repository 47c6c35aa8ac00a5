#pragma once
// The runtime's own "Console" service: the page script sends the page's
// console lines here (action "logLevel", arguments [level, message]). They go
// to the platform log and are never answered.
#include "platform/web/Plugin.h"

namespace platform::web {

class ConsolePlugin : public Plugin {
 public:
  static constexpr const char* kServiceName = "Console";
  static constexpr const char* kClassName = "ConsolePlugin";

  ConsolePlugin();
  void logLevel(const std::shared_ptr<InvokedCommand>& command);
};

}  // namespace platform::web
