#pragma once
// The push login's password in the platform's credential store, under the
// push service's own service name (the account settings keep a "password"
// of their own).
#include <optional>
#include <string>

namespace push_credentials {

inline constexpr const char* kService = "BrenxSDK_Push_PlugIn";
inline constexpr const char* kAccount = "password";

bool keepPassword(const std::string& password);
std::optional<std::string> storedPassword();

}  // namespace push_credentials
