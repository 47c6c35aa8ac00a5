/*
 * Ties each caption of a picture set to a picture name and a file id, and looks one up from
 * another. The row number is the link: a search finds the row, and the same index then reads the
 * parallel lists. Unknown input gives an empty optional.
 */
#include "dazarur_common/Classes/Views/QZExpressionCodePemmu.h"

#include "dazarur_common/Classes/Views/QZExpressionTable.h"

namespace {

const QZExpressionTable::Entry kExpressionCodePemmuEntries[] = {
    {"不服", "pemmu_hi.gif"},          {"告诉你", "pemmu_feiwen.gif"},     {"抓狂", "pemmu_xianhua.gif"},
    {"够朋友", "pemmu_woshou.gif"},    {"打屁屁", "pemmu_se.gif"},         {"看热闹", "pemmu_sahua.gif"},
    {"别哭", "pemmu_paomeiyan.gif"},   {"加油", "pemmu_paishou.gif"},      {"哪跑", "pemmu_niupigu.gif"},
    {"累", "pemmu_maimeng.gif"},       {"欢呼", "pemmu_laladui.gif"},      {"一起上", "pemmu_huanying.gif"},
    {"抱抱", "pemmu_baobao.gif"},      {"走你", "pemmu_fazhaopian.gif"},   {"单挑", "pemmu_fangbianpao.gif"},
    {"成功", "pemmu_baosanwei.gif"}};

// Entry n here belongs to row n above, so a row added, removed or moved there needs the same
// change here.
const char* const kFileIds[] = {
    "53faa7b224ac5a01da0304ed", "53faa7b224ac5a01da0304ef", "53faaa9724ac5a01da030fd0", "53faaa9624ac5a01da030fca",
    "53faaa9624ac5a01da030fce", "53faaa9624ac5a01da030fcc", "53faaa9624ac5a01da030fc8", "53faaa9624ac5a01da030fc6",
    "53faaa9624ac5a01da030fc4", "53faaa9624ac5a01da030fc2", "53faa7b224ac5a01da0304f1", "53faa7b224ac5a01da0304eb",
    "53faa7b224ac5a01da0304e3", "53faa7b224ac5a01da0304e5", "53faa7b224ac5a01da0304e7", "53faa7b224ac5a01da0304e9"};

// Catches lists of different length, but not rows in a different order.
static_assert(std::size(kExpressionCodePemmuEntries) == std::size(kFileIds));

}  // namespace

const QZExpressionTable& QZExpressionCodePemmu::table() {
  static const QZExpressionTable t(kExpressionCodePemmuEntries, std::size(kExpressionCodePemmuEntries));
  return t;
}

const std::vector<std::string>& QZExpressionCodePemmu::allValues() { return table().images(); }

const std::vector<std::string>& QZExpressionCodePemmu::allFileIds() {
  static const std::vector<std::string> ids(std::begin(kFileIds), std::end(kFileIds));
  return ids;
}

std::optional<std::string> QZExpressionCodePemmu::fileIdOfExpressionCode(const std::string& code) {
  auto i = table().indexOfCode(code);
  if (!i) return std::nullopt;
  // 抓狂 is row 2, so it yields kFileIds[2]. The table has as many rows as the id list, so a found
  // index is in range.
  return allFileIds()[*i];
}

std::optional<std::string> QZExpressionCodePemmu::fileNameOfExpressionCode(const std::string& code) {
  auto i = table().indexOfCode(code);
  if (!i) return std::nullopt;
  return allValues()[*i];
}

std::optional<std::string> QZExpressionCodePemmu::fileNameOfFileId(const std::string& fileId) {
  const auto& ids = allFileIds();
  // Goes the other way by comparing the ids in row order; the match must be exact.
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == fileId) return allValues()[i];
  return std::nullopt;
}
