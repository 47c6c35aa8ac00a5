#pragma once
// The cell address of the expression grid and the questions the grid asks
// an expression set, with the fixed-geometry base every set's data source
// is built on.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class Image;
}

class QZExpressionView;
class QZExpressionTable;

struct QZExpressionViewPosition {
  uint32_t page = 0;
  uint32_t row = 0;
  uint32_t column = 0;
  bool operator==(const QZExpressionViewPosition&) const = default;
};

class QZExpressionViewDataSource {
 public:
  virtual ~QZExpressionViewDataSource() = default;
  virtual unsigned numberOfPagesInExpressionView(QZExpressionView* view) = 0;
  virtual unsigned expressionViewNumberOfRowsInPage(QZExpressionView* view, unsigned page) = 0;
  virtual unsigned expressionViewNumberOfColumnsInRowOfPage(QZExpressionView* view, unsigned row, unsigned page) = 0;
  virtual std::shared_ptr<platform::ui::Image> expressionViewImageForPosition(QZExpressionView* view,
                                                                              QZExpressionViewPosition position) = 0;
  virtual std::optional<std::string> expressionViewTitleForPosition(QZExpressionView* view,
                                                                    QZExpressionViewPosition position) = 0;
  virtual std::optional<std::string> expressionViewCodeStringAtPosition(QZExpressionView* view,
                                                                        QZExpressionViewPosition position) = 0;
};

// A set laid out as pages × rows × columns in reading order; cells past the
// set's last code are empty. The grid argument is never consulted.
class QZExpressionGridDataSource : public QZExpressionViewDataSource {
 public:
  unsigned numberOfPagesInExpressionView(QZExpressionView*) override { return pages_; }
  unsigned expressionViewNumberOfRowsInPage(QZExpressionView*, unsigned) override { return rows_; }
  unsigned expressionViewNumberOfColumnsInRowOfPage(QZExpressionView*, unsigned, unsigned) override {
    return columns_;
  }
  // Cells on earlier pages, then earlier rows, then the column.
  unsigned expressionViewPositionToIndex(QZExpressionView* view, QZExpressionViewPosition position);
  std::shared_ptr<platform::ui::Image> expressionViewImageForPosition(QZExpressionView* view,
                                                                      QZExpressionViewPosition position) override;
  std::optional<std::string> expressionViewTitleForPosition(QZExpressionView* view,
                                                            QZExpressionViewPosition position) override;
  std::optional<std::string> expressionViewCodeStringAtPosition(QZExpressionView* view,
                                                                QZExpressionViewPosition position) override;

 protected:
  QZExpressionGridDataSource(const QZExpressionTable& table, unsigned pages, unsigned rows, unsigned columns)
      : table_(table), pages_(pages), rows_(rows), columns_(columns) {}

 private:
  const QZExpressionTable& table_;
  unsigned pages_, rows_, columns_;
};
