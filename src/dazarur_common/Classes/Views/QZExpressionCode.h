#pragma once
// The code table of the default set: 70 bracketed codes drawn inline in
// message text, with "delete" closing each of the first three grid pages and
// following the last code. Safe to call from any thread.
#include "dazarur_common/Classes/Views/QZExpressionTable.h"

class QZExpressionCode : public QZExpressionCodeSet<QZExpressionCode> {
 public:
  static const QZExpressionTable& table();
};
