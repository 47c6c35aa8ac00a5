/*
 * Binds the Pemmu table to 16 grid positions, 8 on each page.
 */
#include "dazarur_common/Classes/Views/QZExpressionViewDataSourcePemmu.h"

#include "dazarur_common/Classes/Views/QZExpressionCodePemmu.h"

QZExpressionViewDataSourcePemmu::QZExpressionViewDataSourcePemmu() : QZExpressionGridDataSource(QZExpressionCodePemmu::table(), 2, 2, 4) {}
