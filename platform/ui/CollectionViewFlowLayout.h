#pragma once
// Items in lines across the view (rows when scrolling vertically, columns
// when horizontally), a section's header before and its footer after it.
// A line takes as many items as fit with the minimum spacing; its spare
// room is spread evenly between them, and a lone item is centred.
#include "platform/ui/CollectionView.h"

namespace platform::ui {

enum class CollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };

// Sizes per item or section; nullopt keeps the layout's own value.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
 public:
  virtual std::optional<Size> collectionViewLayoutSizeForItemAtIndexPath(CollectionView&, CollectionViewLayout&,
                                                                         const IndexPath&) {
    return std::nullopt;
  }
  virtual std::optional<EdgeInsets> collectionViewLayoutInsetForSectionAtIndex(CollectionView&, CollectionViewLayout&,
                                                                               int) {
    return std::nullopt;
  }
  virtual std::optional<double> collectionViewLayoutMinimumLineSpacingForSectionAtIndex(CollectionView&,
                                                                                        CollectionViewLayout&, int) {
    return std::nullopt;
  }
  virtual std::optional<double> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(CollectionView&,
                                                                                             CollectionViewLayout&,
                                                                                             int) {
    return std::nullopt;
  }
  virtual std::optional<Size> collectionViewLayoutReferenceSizeForHeaderInSection(CollectionView&,
                                                                                  CollectionViewLayout&, int) {
    return std::nullopt;
  }
  virtual std::optional<Size> collectionViewLayoutReferenceSizeForFooterInSection(CollectionView&,
                                                                                  CollectionViewLayout&, int) {
    return std::nullopt;
  }
};

class CollectionViewFlowLayout : public CollectionViewLayout {
 public:
  static std::shared_ptr<CollectionViewFlowLayout> init() { return std::make_shared<CollectionViewFlowLayout>(); }

  Size itemSize() const { return itemSize_; }
  void setItemSize(Size s);
  double minimumLineSpacing() const { return lineSpacing_; }
  void setMinimumLineSpacing(double s);
  double minimumInteritemSpacing() const { return interitemSpacing_; }
  void setMinimumInteritemSpacing(double s);
  EdgeInsets sectionInset() const { return sectionInset_; }
  void setSectionInset(EdgeInsets i);
  CollectionViewScrollDirection scrollDirection() const { return direction_; }
  void setScrollDirection(CollectionViewScrollDirection d);
  // Only the height counts when scrolling vertically, the width when
  // horizontally; zero shows no header (footer).
  Size headerReferenceSize() const { return headerSize_; }
  void setHeaderReferenceSize(Size s);
  Size footerReferenceSize() const { return footerSize_; }
  void setFooterReferenceSize(Size s);

  void prepareLayout() override;
  Size collectionViewContentSize() const override { return contentSize_; }
  std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const override;
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& p) const override;
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKindAtIndexPath(
      const std::string& kind, const IndexPath& p) const override;
  bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const override;

 private:
  struct Section {
    Rect header, footer;  // empty when none
    std::vector<Rect> items;
  };
  Size itemSize_{50, 50};
  double lineSpacing_ = 10, interitemSpacing_ = 10;
  EdgeInsets sectionInset_;
  CollectionViewScrollDirection direction_ = CollectionViewScrollDirection::Vertical;
  Size headerSize_, footerSize_;

  std::vector<Section> sections_;
  Size contentSize_;
};

}  // namespace platform::ui
