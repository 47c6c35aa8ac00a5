/*
 * Enters each bridge plugin class in the shared registry under a text name, by which the runtime
 * can find it later.
 */
#include "plugins/Plugins.h"

#include "plugins/BrenxFileServicePlugin.h"
#include "plugins/BrenxPushMessagePlugin.h"
#include "plugins/BrenxQrCodeScanPlugin.h"
#include "plugins/BrenxSharePlugin.h"
#include "plugins/CDVOpenApp.h"
#include "plugins/CameraCDVPlugin.h"
#include "plugins/MyPlugin.h"
#include "plugins/OpenDirPlugin.h"

void registerPlugins() {
  auto& registry = platform::web::PluginRegistry::shared();
  // The text is the lookup key and is separate from the C++ type: renaming a class must leave the
  // text as the plugin map has it.
  registry.registerClass<BrenxPushMessagePlugin>("BrenxPushMessagePlugin");
  registry.registerClass<BrenxFileServicePlugin>("BrenxFileServicePlugin");
  registry.registerClass<BrenxQrCodeScanPlugin>("BrenxQrCodeScanPlugin");
  registry.registerClass<BrenxSharePlugin>("BrenxSharePlugin");
  registry.registerClass<CDVOpenApp>("CDVOpenApp");
  registry.registerClass<OpenDirPlugin>("OpenDirPlugin");
  registry.registerClass<CameraCDVPlugin>("CameraCDVPlugin");
  registry.registerClass<MyPlugin>("MyPlugin");
}
