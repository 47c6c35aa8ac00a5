/*
 * Binds the default table to 84 grid positions, 21 on each page.
 */
#include "dazarur_common/Classes/Views/QZExpressionViewDefaultDataSource.h"

#include "dazarur_common/Classes/Views/QZExpressionCode.h"

QZExpressionViewDefaultDataSource::QZExpressionViewDefaultDataSource() : QZExpressionGridDataSource(QZExpressionCode::table(), 4, 3, 7) {}
