/*
 * Binds the Panda table to 16 grid positions; a seventeenth code would get no cell.
 */
#include "dazarur_common/Classes/Views/QZExpressionViewDataSourcePanda.h"

#include "dazarur_common/Classes/Views/QZExpressionCodePanda.h"

QZExpressionViewDataSourcePanda::QZExpressionViewDataSourcePanda() : QZExpressionGridDataSource(QZExpressionCodePanda::table(), 2, 2, 4) {}
