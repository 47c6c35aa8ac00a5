/*
 * Saves and loads one password under a fixed service and account pair, so both functions address
 * the same entry; a failed save is logged and also returned.
 */
#include "BrenxSDK_MQTT_PushService/PushCredentials.h"

#include "platform/core/CredentialStore.h"
#include "platform/core/Log.h"

namespace push_credentials {

bool keepPassword(const std::string& password) {
  bool kept = platform::CredentialStore::shared()->setString(kService, kAccount, password);
  if (!kept) platform::log::error("PushCredentials", "the password could not be kept");
  return kept;
}

std::optional<std::string> storedPassword() { return platform::CredentialStore::shared()->string(kService, kAccount); }

}  // namespace push_credentials
