/*
 * Answers expression code and file id questions by forwarding them to QZExpressionCodePemmu. The
 * two code lookups take a type and answer only for the Pemmu type; the file id lookup takes none.
 * No state is kept here.
 */
#include "dazarur_common/Classes/Views/QZExpressionManager.h"

#include "dazarur_common/Classes/Views/QZExpressionCodePemmu.h"

namespace {
constexpr unsigned kPemmuType = 0;
}

std::optional<std::string> QZExpressionManager::fileIdOfExpressionCodeExpresstionType(const std::string& code,
                                                                                     unsigned type) {
  // A type other than 0 gives nullopt before the code is looked at, so nullopt can mean an
  // unsupported type as well as no answer from the Pemmu set.
  if (type != kPemmuType) return std::nullopt;
  return QZExpressionCodePemmu::fileIdOfExpressionCode(code);
}

std::optional<std::string> QZExpressionManager::fileNameOfExpressionCodeExpresstionType(const std::string& code,
                                                                                       unsigned type) {
  if (type != kPemmuType) return std::nullopt;
  return QZExpressionCodePemmu::fileNameOfExpressionCode(code);
}

std::optional<std::string> QZExpressionManager::fileNameOfFileId(const std::string& fileId) {
  return QZExpressionCodePemmu::fileNameOfFileId(fileId);
}
