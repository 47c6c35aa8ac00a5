/*
 * Declares a table row that owns its tiles and acts as their delegate, while reporting to a
 * delegate of its own. Calls about a tile take a column, counted from 0 with the camera place
 * included.
 */
#pragma once
// One row of the picker grid: a fixed number of photo tiles (tags 1…n by
// column) and, in the first row, the camera tile (tag 10001) over the first
// place.
#include "media/QZImagePickerAssetCellDelegate.h"
#include "media/QZImagePickerAssetView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

class QZImagePickerAssetCell : public platform::ui::TableViewCell,
                               public QZImagePickerAssetViewDelegate {
 public:
  static constexpr int kTakeButtonTag = 10001;
  static constexpr const char* kTakeButtonImageName = "dm_img_sendpic";

  static std::shared_ptr<QZImagePickerAssetCell> initWithStyleReuseIdentifierImageSizeNumberOfAssetsMargin(
      platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier, platform::ui::Size imageSize,
      unsigned numberOfAssets, double margin);
  using TableViewCell::TableViewCell;

  // Held weakly, so the row does not keep its delegate alive; every use locks it first.
  std::weak_ptr<QZImagePickerAssetCellDelegate> delegate;
  // These three measurements are read only when the tiles are built; after changing them call
  // addAssetViews and then setAssets.
  platform::ui::Size imageSize;
  unsigned numberOfAssets = 0;
  double margin = 0;
  // Read by setAssets, so changing it shows nothing until the assets are set again.
  bool showTakeButton = false;

  const std::vector<std::shared_ptr<platform::media::Asset>>& assets() const { return assets_; }
  void setAssets(std::vector<std::shared_ptr<platform::media::Asset>> assets);
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool allows);

  void addAssetViews();
  // The tile of column `index`, or nullptr.
  std::shared_ptr<QZImagePickerAssetView> assetAtIndex(unsigned index);
  // An index past the last tile is ignored.
  void selectAssetAtIndex(unsigned index);
  void deselectAssetAtIndex(unsigned index);
  void selectAllAssets();
  void deselectAllAssets();
  const std::shared_ptr<platform::ui::Button>& takeButton() const { return takeButton_; }

  bool assetViewCanBeSelected(QZImagePickerAssetView& view) override;
  void assetViewDidChangeSelectionState(QZImagePickerAssetView& view, bool selected) override;

 private:
  std::vector<std::shared_ptr<QZImagePickerAssetView>> tiles_;
  // May hold more assets than there are places; the surplus is kept but not shown.
  std::vector<std::shared_ptr<platform::media::Asset>> assets_;
  std::shared_ptr<platform::ui::Button> takeButton_;
  bool allowsMultipleSelection_ = false;
};
