/*
 * Turns a grid position into a code and its picture in a fixed layout. The position becomes a
 * running index, the index selects a code from the table's list, and the code selects the image
 * file. Titles are the codes themselves.
 */
#include "dazarur_common/Classes/Views/QZExpressionViewDataSource.h"

#include "dazarur_common/Classes/Views/QZExpressionTable.h"
#include "platform/ui/Image.h"

unsigned QZExpressionGridDataSource::expressionViewPositionToIndex(QZExpressionView* view,
                                                                   QZExpressionViewPosition position) {
  // With 2 rows of 4 columns, page 1, row 1, column 2 gives 8 + 4 + 2 = 14. The column is added
  // unchecked, so it must be below the row's column count or the index lands in a later row.
  unsigned index = 0;
  for (unsigned p = 0; p < position.page; ++p) {
    unsigned rows = expressionViewNumberOfRowsInPage(view, p);
    for (unsigned r = 0; r < rows; ++r) index += expressionViewNumberOfColumnsInRowOfPage(view, r, p);
  }
  for (unsigned r = 0; r < position.row; ++r)
    index += expressionViewNumberOfColumnsInRowOfPage(view, r, position.page);
  return index + position.column;
}

std::shared_ptr<platform::ui::Image> QZExpressionGridDataSource::expressionViewImageForPosition(
    QZExpressionView* view, QZExpressionViewPosition position) {
  auto code = expressionViewCodeStringAtPosition(view, position);
  if (!code) return nullptr;
  auto name = table_.imageForCode(*code);
  // A null image makes the grid leave the cell out.
  return name ? platform::ui::Image::imageNamed(*name) : nullptr;
}

std::optional<std::string> QZExpressionGridDataSource::expressionViewTitleForPosition(
    QZExpressionView* view, QZExpressionViewPosition position) {
  return expressionViewCodeStringAtPosition(view, position);
}

std::optional<std::string> QZExpressionGridDataSource::expressionViewCodeStringAtPosition(
    QZExpressionView* view, QZExpressionViewPosition position) {
  unsigned index = expressionViewPositionToIndex(view, position);
  const auto& codes = table_.codes();
  // Positions after the last code end here, which lets the final page be partly filled.
  if (index >= codes.size()) return std::nullopt;
  return codes[index];
}
