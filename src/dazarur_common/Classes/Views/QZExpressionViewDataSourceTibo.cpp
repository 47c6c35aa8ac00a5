/*
 * Binds the Tibo table to 16 grid positions, 8 on each page.
 */
#include "dazarur_common/Classes/Views/QZExpressionViewDataSourceTibo.h"

#include "dazarur_common/Classes/Views/QZExpressionCodeTibo.h"

QZExpressionViewDataSourceTibo::QZExpressionViewDataSourceTibo() : QZExpressionGridDataSource(QZExpressionCodeTibo::table(), 2, 2, 4) {}
