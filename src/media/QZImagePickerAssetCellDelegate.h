#pragma once
// What a grid row asks and tells the grid: indexes are the tile's column.
class QZImagePickerAssetCell;

class QZImagePickerAssetCellDelegate {
 public:
  virtual ~QZImagePickerAssetCellDelegate() = default;
  virtual bool assetCellCanSelectAssetAtIndex(QZImagePickerAssetCell& cell, unsigned index) = 0;
  virtual void assetCellDidChangeAssetSelectionStateAtIndex(QZImagePickerAssetCell& cell, bool selected,
                                                            unsigned index) = 0;
  virtual void takePhotoBtnClicked() = 0;
};
