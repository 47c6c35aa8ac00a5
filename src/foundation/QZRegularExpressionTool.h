#pragma once
// Checks of a whole text: a mainland mobile number, an e-mail address.
#include <string>

class QZRegularExpressionTool {
 public:
  static bool isValidPhoneNumber(const std::string& text);
  static bool isValidEmail(const std::string& text);
};
