#pragma once
// The animated Pemmu set in the grid: 2 pages of 2 rows of 4 captioned cells.
#include "dazarur_common/Classes/Views/QZExpressionViewDataSource.h"

class QZExpressionViewDataSourcePemmu : public QZExpressionGridDataSource {
 public:
  static std::shared_ptr<QZExpressionViewDataSourcePemmu> init() { return std::make_shared<QZExpressionViewDataSourcePemmu>(); }
  QZExpressionViewDataSourcePemmu();
};
