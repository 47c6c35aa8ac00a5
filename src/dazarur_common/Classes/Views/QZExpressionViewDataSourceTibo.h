#pragma once
// The Tibo set in the grid: 2 pages of 2 rows of 4 captioned cells.
#include "dazarur_common/Classes/Views/QZExpressionViewDataSource.h"

class QZExpressionViewDataSourceTibo : public QZExpressionGridDataSource {
 public:
  static std::shared_ptr<QZExpressionViewDataSourceTibo> init() { return std::make_shared<QZExpressionViewDataSourceTibo>(); }
  QZExpressionViewDataSourceTibo();
};
