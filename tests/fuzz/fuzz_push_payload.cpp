// Pushed messages with any payload: what the service confirms, logs and
// hands to the page. The first byte gives the QoS and retained flag.
#include "BrenxSDK_MQTT_PushService/PushAnswerListener.h"
#include "BrenxSDK_MQTT_PushService/PushProtocol.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MqttMessage message;
  message.topic = "BRENX/demo/USERS/u/message";
  if (size > 0) {
    message.qos = data[0] & 3;
    message.retained = (data[0] & 4) != 0;
    ++data;
    --size;
  }
  message.payload = platform::Data(data, size);
  std::optional<platform::Value> id = push_protocol::messageIdToConfirm(message.payload);
  if (id) (void)platform::json::write(push_protocol::confirmObject("c", "u", id));
  (void)push_protocol::summaryLine(message);
  // What the page receives must always be writable as JSON.
  platform::Value page = PushAnswerListener::messageDictionary(message);
  if (!platform::json::write(page)) __builtin_trap();
  return 0;
}
