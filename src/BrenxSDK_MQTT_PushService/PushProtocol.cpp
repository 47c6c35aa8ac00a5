/*
 * Builds the topics and JSON bodies sent to the broker and reads the pushed messages that come
 * back. The login, confirm and logout builders wrap their optional strings as optional values and
 * pass them to assembleMembers, and publication turns the finished object into a message. In the
 * other direction messageIdToConfirm takes the id out of a payload in the form confirmObject
 * accepts. The functions share no state and need no order of calls.
 */
#include "BrenxSDK_MQTT_PushService/PushProtocol.h"

#include "platform/core/Encoding.h"
#include "platform/core/Json.h"

namespace push_protocol {

using platform::Value;

std::string userTopicFilter(const std::string& appName, const std::string& userName) {
  return "BRENX/" + appName + "/USERS/" + userName + "/#";
}

bool isSafeTopicLevel(const std::string& name) {
  // The explicit length 4 keeps the NUL in the set; built from the literal alone, the string would
  // end after "/" and a name holding a NUL would pass.
  return !name.empty() && name.find_first_of(std::string("+#/\0", 4)) == std::string::npos;
}

std::optional<std::string> deviceTokenFromStored(const std::optional<std::string>& stored) {
  if (!stored || stored->size() < 2) return std::nullopt;
  // "<ab12>" has six characters, so four are taken from index 1, giving "ab12"; "<>" gives an
  // empty string, which still counts as present. The two dropped characters are not compared with
  // the brackets.
  return stored->substr(1, stored->size() - 2);
}

Value assembleMembers(const Members& members) {
  Value object = Value::object();
  for (const auto& [key, value] : members) {
    // Stopping instead of skipping makes the order of members part of the result: a login without
    // userName holds clientId and deviceId, and loses appName, deviceType and deviceToken even
    // when they are known.
    if (!value) break;
    object[key] = *value;
  }
  return object;
}

namespace {
std::optional<Value> pushProtocolText(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  return Value(*s);
}
}  // namespace

Value loginObject(const std::optional<std::string>& clientId, const std::optional<std::string>& deviceId,
                  const std::optional<std::string>& userName, const std::optional<std::string>& appName,
                  const std::optional<std::string>& deviceToken) {
  return assembleMembers({{"clientId", pushProtocolText(clientId)},
                          {"deviceId", pushProtocolText(deviceId)},
                          {"userName", pushProtocolText(userName)},
                          {"appName", pushProtocolText(appName)},
                          {"deviceType", Value(kDeviceType)},
                          {"deviceToken", pushProtocolText(deviceToken)}});
}

Value confirmObject(const std::optional<std::string>& clientId, const std::optional<std::string>& userName,
                    const std::optional<Value>& messageId) {
  // The message id stands last, so a missing one costs no other member.
  return assembleMembers(
      {{"clientId", pushProtocolText(clientId)}, {"tokenId", Value("")}, {"userName", pushProtocolText(userName)}, {kMessageIdKey, messageId}});
}

Value logoutObject(const std::optional<std::string>& clientId, const std::optional<std::string>& deviceId,
                   const std::optional<std::string>& userName, const std::optional<std::string>& appName) {
  return assembleMembers({{"clientId", pushProtocolText(clientId)},
                          {"deviceId", pushProtocolText(deviceId)},
                          {"userName", pushProtocolText(userName)},
                          {"appName", pushProtocolText(appName)}});
}

MqttMessage publication(const std::string& topic, const Value& object) {
  MqttMessage m;
  m.topic = topic;
  // If the object cannot be written as JSON, the message still goes out with an empty object as
  // its body.
  m.payload = platform::Data::fromString(platform::json::write(object).value_or("{}"));
  return m;
}

std::optional<Value> messageIdToConfirm(const platform::Data& payload) {
  auto pushProtocolText = platform::text::decode(payload, platform::text::Encoding::UTF8);
  if (!pushProtocolText) return std::nullopt;
  auto parsed = platform::json::parse(*pushProtocolText);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const Value* id = platform::find(*parsed, kMessageIdKey);
  if (!id) return std::nullopt;
  // The value is copied out because id points into parsed, which ends with this function. It keeps
  // its JSON type, so a numeric id is not turned into a string.
  return *id;
}

std::string payloadText(const platform::Data& payload) { return platform::text::decodeLossy(payload); }

std::string summaryLine(const MqttMessage& message) {
  return "[" + message.topic + " QoS:" + std::to_string(message.qos) + "] " + payloadText(message.payload) +
         (message.retained ? " [retained]" : "");
}

}  // namespace push_protocol
