#pragma once
// The Panda set in the grid: 2 pages of 2 rows of 4 captioned cells.
#include "dazarur_common/Classes/Views/QZExpressionViewDataSource.h"

class QZExpressionViewDataSourcePanda : public QZExpressionGridDataSource {
 public:
  static std::shared_ptr<QZExpressionViewDataSourcePanda> init() { return std::make_shared<QZExpressionViewDataSourcePanda>(); }
  QZExpressionViewDataSourcePanda();
};
