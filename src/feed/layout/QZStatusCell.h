#pragma once
// The row that hosts a status's view tree. Rows are not reused: a screen
// keeps finished rows in a cache keyed by status id (cost 1 each, limit
// 500), builds a row from the status's stored tree on a miss, and lets the
// pictures load only while the table stands still.
#include "platform/core/Cache.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class QZStatus;

namespace platform::ui {
class TableView;
}

class QZStatusCell : public platform::ui::TableViewCell {
 public:
  using RowCache = platform::Cache<std::string, std::shared_ptr<QZStatusCell>>;

  QZStatusCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
      : TableViewCell(style, std::move(reuseIdentifier)) {}
  static std::shared_ptr<QZStatusCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                    const std::string& reuseIdentifier);

  // The highlight overlay's margins: the status card's.
  const platform::ui::EdgeInsets& maskInsets() const { return maskInsets_; }
  void setMaskInsets(const platform::ui::EdgeInsets& insets) { maskInsets_ = insets; }
  void setHighlightedAnimated(bool highlighted, bool animated) override;
  // Asks the row's picture views to load.
  void loadThumbanilsImage();
  static void loadImagesForVisibleCellsIfNeed(platform::ui::TableView& table);

  // ---- the row protocol of a status table ----
  // The width a status is laid out at in a table that wide.
  static double constrainedWidthForTableWidth(double tableWidth) { return tableWidth - 16; }
  // The root's height plus 10; 10 without a tree.
  static double heightForStatusTableWidth(const std::shared_ptr<QZStatus>& status, double tableWidth);
  // The row for a status, from the cache or built and cached.
  static std::shared_ptr<QZStatusCell> cellForStatusCache(const std::shared_ptr<QZStatus>& status, RowCache& cache,
                                                          double width);
  // Builds a status's row and puts it in the cache, replacing an older one.
  static std::shared_ptr<QZStatusCell> buildCellForStatusCache(const std::shared_ptr<QZStatus>& status,
                                                               RowCache& cache, double width);
  static std::unique_ptr<RowCache> makeRowCache();

  static constexpr int kOverlayTag = 1090;
  static constexpr std::size_t kRowCacheCostLimit = 500;

 private:
  platform::ui::EdgeInsets maskInsets_{10, 8, 0, 8};
};
