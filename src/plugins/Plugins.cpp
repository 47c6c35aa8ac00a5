#include "plugins/Plugins.h"

#include "plugins/BrenxFileServicePlugin.h"
#include "plugins/BrenxPushMessagePlugin.h"

void registerPlugins() {
  auto& registry = platform::web::PluginRegistry::shared();
  registry.registerClass<BrenxPushMessagePlugin>("BrenxPushMessagePlugin");
  registry.registerClass<BrenxFileServicePlugin>("BrenxFileServicePlugin");
}
