#include "plugins/BrenxFileServicePlugin.h"

#include "plugins/PluginConventions.h"

void BrenxFileServicePlugin::returnJavaScriptCallbackCallbackID(const platform::Value& dictionary,
                                                                const std::string& callbackId) {
  plugin_conventions::answerWithDictionary(*this, platform::web::CommandStatus::OK, dictionary, false, callbackId);
}
