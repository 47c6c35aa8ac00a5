// A page's bridge message with any JSON: the command it makes, its
// arguments as the plugins read them, and the topics a page may name.
#include "BrenxSDK_MQTT_PushService/MqttClient.h"
#include "FuzzSupport.h"
#include "platform/web/InvokedCommand.h"
#include "plugins/PluginConventions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<platform::Value> value = fuzzsupport::json(data, size);
  if (!value) return 0;
  auto command = platform::web::InvokedCommand::commandFromJson(*value);
  if (!command) return 0;
  for (size_t i = 0; i < command->arguments().size() + 2; ++i) {
    std::string text = plugin_conventions::textArgument(*command, i);
    (void)plugin_conventions::intArgument(*command, i);
    (void)plugin_conventions::argument(*command, i);
    (void)MqttClient::topicFilterError(text);
    (void)MqttClient::topicNameError(text);
  }
  return 0;
}
