#pragma once
// The default set in the grid: 4 pages of 3 rows of 7 cells, no captions drawn.
#include "dazarur_common/Classes/Views/QZExpressionViewDataSource.h"

class QZExpressionViewDefaultDataSource : public QZExpressionGridDataSource {
 public:
  static std::shared_ptr<QZExpressionViewDefaultDataSource> init() { return std::make_shared<QZExpressionViewDefaultDataSource>(); }
  QZExpressionViewDefaultDataSource();
};
