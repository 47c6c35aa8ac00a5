#pragma once
// The xAuth sign-in with a user name and a password: the token it gets
// becomes the user manager's and signs every later request.
#include <functional>
#include <optional>
#include <string>

class QZDudizLoginService {
 public:
  using FinishBlock = std::function<void(bool succeeded)>;
  static constexpr const char* kAccessTokenAction = "/auth/:accessToken";

  // Fails at once without a user name or a password.
  static void signInUserPasswordFinishBlock(const std::optional<std::string>& userName,
                                            const std::optional<std::string>& password, FinishBlock finish);
  // A new xAuth authorisation with the user manager's token, installed on
  // the services.
  static void updateAuthorizationForServicesContext();
};
