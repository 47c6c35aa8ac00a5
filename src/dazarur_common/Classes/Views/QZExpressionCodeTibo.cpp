/*
 * Supplies a fixed set of sixteen caption and picture pairs as a single table that callers share.
 */
#include "dazarur_common/Classes/Views/QZExpressionCodeTibo.h"

#include "dazarur_common/Classes/Views/QZExpressionTable.h"

namespace {

const QZExpressionTable::Entry kExpressionCodeTiboEntries[] = {
    {"Hello", "tibo_hello.png"},
    {"开心", "tibo_kaixin.png"},
    {"难过", "tibo_nanguo.png"},
    {"惊讶", "tibo_jingya.png"},
    {"生气", "tibo_shengqi.png"},
    {"Bye", "tibo_bye.png"},
    {"Go", "tibo_go.png"},
    {"疑问", "tibo_yiwen.png"},
    {"明白", "tibo_bingbai.png"},
    {"害羞", "tibo_haixiu.png"},
    {"加油", "tibo_jiayou.png"},
    {"困", "tibo_kun.png"},
    {"调皮", "tibo_tiaopi.png"},
    {"晚安", "tibo_wanan.png"},
    {"无聊", "tibo_wuliao.png"},
    {"向往", "tibo_xiangwang.png"}};

}  // namespace

const QZExpressionTable& QZExpressionCodeTibo::table() {
  // The table is made on first use, and the language lets one thread build it while others wait.
  // Later calls return a reference to the same object.
  static const QZExpressionTable t(kExpressionCodeTiboEntries, std::size(kExpressionCodeTiboEntries));
  return t;
}
