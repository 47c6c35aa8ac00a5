#pragma once
// The code table of the animated Pemmu set: a caption, an animated picture
// and the IM server's file id per row. Safe to call from any thread.
#include "dazarur_common/Classes/Views/QZExpressionTable.h"

class QZExpressionCodePemmu : public QZExpressionCodeSet<QZExpressionCodePemmu> {
 public:
  static const std::vector<std::string>& allValues();
  static const std::vector<std::string>& allFileIds();
  static std::optional<std::string> fileIdOfExpressionCode(const std::string& code);
  static std::optional<std::string> fileNameOfExpressionCode(const std::string& code);
  static std::optional<std::string> fileNameOfFileId(const std::string& fileId);
  static const QZExpressionTable& table();
};
