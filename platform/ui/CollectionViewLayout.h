#pragma once
// What a collection view asks its layout: the content size and where each
// cell and supplementary view goes.
#include "platform/ui/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class CollectionView;

// Kinds of supplementary views.
inline constexpr const char* kCollectionElementKindSectionHeader = "CollectionElementKindSectionHeader";
inline constexpr const char* kCollectionElementKindSectionFooter = "CollectionElementKindSectionFooter";

enum class CollectionElementCategory { Cell = 0, SupplementaryView = 1, DecorationView = 2 };

struct CollectionViewLayoutAttributes {
  IndexPath indexPath;
  Rect frame;
  CollectionElementCategory representedElementCategory = CollectionElementCategory::Cell;
  // Empty for cells.
  std::string representedElementKind;
};

class CollectionViewLayout {
 public:
  virtual ~CollectionViewLayout() = default;

  // The view laid out (nullptr before it is set on one).
  std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }

  // Runs before the layout is asked anything after an invalidation.
  virtual void prepareLayout() {}
  virtual Size collectionViewContentSize() const = 0;
  virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const = 0;
  virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& p) const = 0;
  virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKindAtIndexPath(
      const std::string& /*kind*/, const IndexPath& /*p*/) const {
    return std::nullopt;
  }
  // True when a bounds change needs the layout prepared again.
  virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& /*newBounds*/) const { return false; }
  // The next layout pass prepares the layout again.
  void invalidateLayout();
  bool needsPrepare() const { return needsPrepare_; }

 private:
  friend class CollectionView;
  std::weak_ptr<CollectionView> collectionView_;
  bool needsPrepare_ = true;
};

}  // namespace platform::ui
