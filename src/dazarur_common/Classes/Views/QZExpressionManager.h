#pragma once
// What the chat sends for a picture expression and what a bubble shows for a
// received one. The expression type names the keyboard's set; 0 is Pemmu.
#include <optional>
#include <string>

class QZExpressionManager {
 public:
  static std::optional<std::string> fileIdOfExpressionCodeExpresstionType(const std::string& code, unsigned type);
  static std::optional<std::string> fileNameOfExpressionCodeExpresstionType(const std::string& code, unsigned type);
  static std::optional<std::string> fileNameOfFileId(const std::string& fileId);
};
