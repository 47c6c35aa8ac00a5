#pragma once
// What a photo tile asks and tells the row holding it.
class QZImagePickerAssetView;

class QZImagePickerAssetViewDelegate {
 public:
  virtual ~QZImagePickerAssetViewDelegate() = default;
  virtual bool assetViewCanBeSelected(QZImagePickerAssetView& view) = 0;
  virtual void assetViewDidChangeSelectionState(QZImagePickerAssetView& view, bool selected) = 0;
};
