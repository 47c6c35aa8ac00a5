#pragma once
// The code table of the Tibo picture set (captions, no brackets).
// Safe to call from any thread.
#include "dazarur_common/Classes/Views/QZExpressionTable.h"

class QZExpressionCodeTibo : public QZExpressionCodeSet<QZExpressionCodeTibo> {
 public:
  static const QZExpressionTable& table();
};
