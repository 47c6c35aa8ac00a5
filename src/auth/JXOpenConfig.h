#pragma once
// The memory-only state of the phone flows (the number being handled, the
// typed SMS code, the reverse-SMS data) and the holder of the object told
// when a sign-in finishes. Nothing saves or clears it: each flow overwrites
// what it needs.
#include "auth/OVRLoginDelegate.h"

#include <memory>
#include <optional>
#include <string>

class JXOpenConfig {
 public:
  static constexpr const char* kChinaCountryCode = "+86";

  static std::shared_ptr<JXOpenConfig> sharedConfig();

  // Weakly: the IM logic that sets itself here is owned by its controller.
  std::shared_ptr<OVRLoginDelegate> loginDelegate() const { return loginDelegate_.lock(); }
  void setLoginDelegate(std::weak_ptr<OVRLoginDelegate> delegate) { loginDelegate_ = std::move(delegate); }

  // The number as the server expects it: the national number alone for
  // "+86", else the code directly followed by the number. Both parts must
  // be set first; an unset one counts as empty (and logs which).
  std::string longPhoneNumber() const;

  std::optional<std::string> countryCode;
  std::optional<std::string> phoneNumber;
  std::optional<std::string> code;
  std::optional<std::string> smsCode;
  std::optional<std::string> smsToken;
  std::optional<std::string> smsCMNumber;
  std::optional<std::string> smsCUNumber;
  std::optional<std::string> smsCTNumber;
  bool isCreater = false;

 private:
  std::weak_ptr<OVRLoginDelegate> loginDelegate_;
};
