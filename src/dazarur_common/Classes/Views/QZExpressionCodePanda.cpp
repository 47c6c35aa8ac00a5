/*
 * Pairs sixteen captions with the file names of their pictures and hands them out as one shared,
 * read-only table.
 */
#include "dazarur_common/Classes/Views/QZExpressionCodePanda.h"

#include "dazarur_common/Classes/Views/QZExpressionTable.h"

namespace {

const QZExpressionTable::Entry kExpressionCodePandaEntries[] = {
    {"Hi", "fant_dazhaohu.png"},
    {"好开心", "fant_kaixin.png"},
    {"好难过", "fant_nanguo.png"},
    {"休息咯", "fant_shuijiao.png"},
    {"很赞哦", "fant_songhua.png"},
    {"好轻松", "fant_xiangshou.png"},
    {"无语了", "fant_shiluo.png"},
    {"抓狂啊", "fant_shengqi.png"},
    {"作报告", "fant_baogao.png"},
    {"好忙啊", "fant_gongzuo.png"},
    {"创作中", "fant_huahua.png"},
    {"做计划", "fant_jihua.png"},
    {"庆祝去", "fant_qingzhu.png"},
    {"打酱油", "fant_wuliao.png"},
    {"不明白", "fant_yihuo.png"},
    {"求照片", "fant_zhaopian.png"}};

}  // namespace

const QZExpressionTable& QZExpressionCodePanda::table() {
  // Built on the first call and kept; C++ runs a static local's initialiser once even when several
  // threads arrive together, so no lock is needed.
  static const QZExpressionTable t(kExpressionCodePandaEntries, std::size(kExpressionCodePandaEntries));
  return t;
}
