#pragma once
// The code table of the Panda picture set (captions, no brackets).
// Safe to call from any thread.
#include "dazarur_common/Classes/Views/QZExpressionTable.h"

class QZExpressionCodePanda : public QZExpressionCodeSet<QZExpressionCodePanda> {
 public:
  static const QZExpressionTable& table();
};
