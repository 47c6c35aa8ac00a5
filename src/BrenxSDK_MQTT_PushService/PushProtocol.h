#pragma once
// The wire contract of the maker's push channel: where the broker is, the
// topics, and the JSON objects published on them.
#include "BrenxSDK_MQTT_PushService/MqttClient.h"
#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace push_protocol {

inline constexpr const char* kServerURLKey = "BrenxSDK_Push_PlugIn_ServerURL";
inline constexpr const char* kLoginTopic = "BRENX/LOGIN";
inline constexpr const char* kConfirmTopic = "BRENX/CONFIRM";
inline constexpr const char* kLogoutTopic = "BRENX/LOGOUT";
inline constexpr const char* kDeviceType = "IOS";
inline constexpr const char* kDeviceTokenDefault = "newDeviceToken";
inline constexpr const char* kMessageIdKey = "messageId";
inline constexpr int kSubscriptionQos = 2;
inline constexpr int kConnectTimeout = 3600;

// "BRENX/<application>/USERS/<user>/#".
std::string userTopicFilter(const std::string& appName, const std::string& userName);

// A name that may stand as one level of a topic: not empty, without the
// wildcards "+" and "#", the level separator "/" or NUL, so it cannot widen
// the subscription to other users' messages.
bool isSafeTopicLevel(const std::string& name);

// The stored device token is the token's description, "<...>": its first
// and last characters go. Shorter than two characters counts as missing.
std::optional<std::string> deviceTokenFromStored(const std::optional<std::string>& stored);

// Members in order; the first missing value ends the object (that member and
// every later one are left out).
using Members = std::vector<std::pair<std::string, std::optional<platform::Value>>>;
platform::Value assembleMembers(const Members& members);

platform::Value loginObject(const std::optional<std::string>& clientId, const std::optional<std::string>& deviceId,
                            const std::optional<std::string>& userName, const std::optional<std::string>& appName,
                            const std::optional<std::string>& deviceToken);
platform::Value confirmObject(const std::optional<std::string>& clientId, const std::optional<std::string>& userName,
                              const std::optional<platform::Value>& messageId);
platform::Value logoutObject(const std::optional<std::string>& clientId, const std::optional<std::string>& deviceId,
                             const std::optional<std::string>& userName, const std::optional<std::string>& appName);

// The object as compact JSON text, sent as its UTF-8 bytes, QoS 0, not
// retained, not a duplicate.
MqttMessage publication(const std::string& topic, const platform::Value& object);

// The "messageId" of a pushed payload that is a JSON object in valid UTF-8
// and holds that member; nothing otherwise.
std::optional<platform::Value> messageIdToConfirm(const platform::Data& payload);

// The pushed payload as text: invalid UTF-8 becomes U+FFFD, nothing is lost.
std::string payloadText(const platform::Data& payload);

// "[<topic> QoS:<qos>] <payload>" and " [retained]" when retained.
std::string summaryLine(const MqttMessage& message);

}  // namespace push_protocol
