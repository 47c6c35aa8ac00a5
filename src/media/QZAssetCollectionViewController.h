/*
 * Shows one album's photos in table rows and gathers the picks, with the controller itself serving
 * as table data source, table delegate, cell delegate and camera delegate. An owner sets the
 * group, library and limits in the public fields, while the options with a setter are changed
 * through it. Taps arrive through the cell methods and move photos in and out of the working
 * selection and its strip. Results leave through the weak `delegate`, as a single asset or as the
 * whole list of picks, and the two cases arrive on different queues.
 */
#pragma once
// The photos of one album as a grid, newest first, with the camera tile in
// the first place. Multiple selection shows the picks as a strip of small
// thumbnails above a bar with the counter and 完成; one grid serves every
// album of its picker and keeps its selection across them.
//
// Selection states: `selectedAssets` is the working selection, changed by
// taps; `oldSelectedAssets` is the committed one, set by done. Cancel goes
// back to the committed selection, putting the strip's thumbnails back
// (`addedPreviews` holds those added since the commit, `removedPreviews`
// committed ones taken away since).
#include "media/QZAssetCollectionViewControllerDelegate.h"
#include "media/QZAssetImageView.h"
#include "media/QZImagePickerAssetCell.h"
#include "platform/media/ImagePickerController.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAssetCollectionViewController : public platform::ui::ViewController,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate,
                                        public QZImagePickerAssetCellDelegate,
                                        public platform::media::ImagePickerControllerDelegate {
 public:
  static constexpr int kBottomBarTag = 10112;
  // The pitch runs from one thumbnail's left edge to the next one's, so a pitch of 55 with a width
  // of 50 leaves a gap of 5: the third thumbnail starts 110 to the right of the first. Keep the
  // pitch above the size, or neighbours overlap.
  static constexpr double kStripHeight = 80, kBarHeight = 41, kThumbSize = 50, kThumbPitch = 55;
  static constexpr const char* kDoneTitle = "完成";
  // The 9 is part of the text here and in the counter format, separate from
  // `maximumNumberOfSelection`. A different limit therefore means changing both strings as well as
  // the field.
  static constexpr const char* kLimitMessage = "最多只能上传9张图片";
  // Takes one integer; three picks give "3/9".
  static constexpr const char* kCounterFormat = "%d/9";
  static constexpr const char* kCellIdentifier = "AssetCell";
  static constexpr const char* kDoneBackgroundName = "app_btn_addapp2_press.png";
  static constexpr const char* kBackImageName = "Common.bundle/Images/photos_back_btn_bg.png";
  static constexpr const char* kBackHighlightedImageName = "Common.bundle/Images/photos_back_btn_bg_hl.png";

  static std::shared_ptr<QZAssetCollectionViewController> init();
  QZAssetCollectionViewController();

  // Weak, so the grid does not keep its owner alive. It has to be locked before each use, and the
  // lock gives null once the owner is gone.
  std::weak_ptr<QZAssetCollectionViewControllerDelegate> delegate;
  std::shared_ptr<platform::media::AssetsGroup> assetsGroup;
  std::shared_ptr<platform::media::PhotoLibrary> assetsLibrary;
  // A plain field like those below it: assigning it runs no code, so it redraws nothing by itself.
  platform::ui::Size imageSize{73, 73};
  int filterType = 0;
  bool limitsMinimumNumberOfSelection = false, limitsMaximumNumberOfSelection = false;
  // Each bound is a number here paired with a flag above. The flags start false and the numbers at
  // 0, so an owner that wants a bound sets both halves.
  unsigned minimumNumberOfSelection = 0, maximumNumberOfSelection = 0;
  bool showTakeButton = true;
  bool showsHeaderButton = false, showsFooterDescription = false;

  bool showsCancelButton() const { return showsCancelButton_; }
  void setShowsCancelButton(bool shows);
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool allows);
  const std::vector<std::string>& selectedAssetUrls() const { return selectedAssetUrls_; }
  void setSelectedAssetUrls(std::vector<std::string> urls);
  bool shouldReloadSelected() const { return shouldReloadSelected_; }

  // This and the following getters return references to the members, not copies. Copy a list
  // before looping over it if the loop selects or deselects, since changing the vector invalidates
  // the iterators.
  const std::vector<std::shared_ptr<platform::media::Asset>>& assets() const { return assets_; }
  const std::vector<std::shared_ptr<platform::media::Asset>>& selectedAssets() const { return selectedAssets_; }
  const std::vector<std::shared_ptr<platform::media::Asset>>& oldSelectedAssets() const { return oldSelectedAssets_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::ScrollView>& previewView() const { return previewView_; }
  const std::shared_ptr<platform::ui::Button>& doneButton() const { return doneButton_; }
  const std::shared_ptr<platform::ui::Label>& hintLabel() const { return hintLabel_; }
  // The strip's thumbnails from the left.
  std::vector<std::shared_ptr<QZAssetImageView>> previewThumbnails() const;

  // Grid geometry for the view's width.
  unsigned numberOfColumns() const;
  double margin() const;

  void reloadData();
  void reloadSelectedAsset();
  void updateDoneButton();
  void scrollViewToLast();
  // Turns the working selection into the committed one, so a later `cancel` goes back to this
  // point and not to an earlier one.
  void done();
  void cancel();
  void goBack();
  void deselectTapped(QZAssetImageView& thumbnail);

  // The selection is looked up by URL string, here and in the methods that remove a pick or its
  // thumbnail, so a caller needs no asset object in hand.
  bool isSelectedAsset(const std::string& url) const;
  bool isInOldSelectedAssets(const std::string& url) const;
  void removeSelectedAssetWithURL(const std::string& url);
  // `tag` is one-based: the asset at index 4 goes in with tag 5. Subtract one before using a
  // thumbnail's tag as an index into `assets_`.
  void addToPreviewViewAtIndexPathWithTag(const std::shared_ptr<platform::media::Asset>& asset,
                                          const platform::ui::IndexPath& indexPath, int tag);
  void removePreviewView(const std::string& url);
  void resetPreview();

  // The camera's photo: saved to the library, then picked.
  void imagePickerControllerDidFinishPickingImage(std::shared_ptr<platform::ui::Image> image);
  void imagePickerControllerDidFinishPickingMediaWithInfo(platform::media::ImagePickerController& camera,
                                                          const platform::media::PickerInfo& info) override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView&,
                                                                              const platform::ui::IndexPath&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                         const platform::ui::IndexPath&) override;

  // Answers whether the pick may be made; the method after it receives the new state in
  // `selected`. A limit on the number of picks belongs here, where it can still refuse.
  bool assetCellCanSelectAssetAtIndex(QZImagePickerAssetCell& cell, unsigned index) override;
  void assetCellDidChangeAssetSelectionStateAtIndex(QZImagePickerAssetCell& cell, bool selected,
                                                    unsigned index) override;
  void takePhotoBtnClicked() override;

 private:
  void setupView();
  double gridWidth() const;
  void updateRightBarButtonItem();
  size_t indexOfAsset(const platform::media::Asset& asset) const;
  // The camera tile shifts the photos by one place: with four columns, the fourth photo moves from
  // the first row to the second when the tile is shown. Anything that turns an asset index into a
  // row has to allow for that.
  platform::ui::IndexPath indexPathOfAssetIndex(size_t k) const;
  std::shared_ptr<QZAssetImageView> thumbnailForURL(const std::string& url) const;
  void finishWithTakenAsset(std::shared_ptr<platform::media::Asset> asset);

  bool showsCancelButton_ = false;
  bool allowsMultipleSelection_ = false;
  // Has a public getter but no public setter, so only the class's own code changes it.
  bool shouldReloadSelected_ = false;
  // URLs can be set from outside, whereas the asset lists below can only be read there.
  std::vector<std::string> selectedAssetUrls_;
  // The lists share ownership of their assets, so one photo can stand in all three without being
  // copied.
  std::vector<std::shared_ptr<platform::media::Asset>> assets_, selectedAssets_, oldSelectedAssets_;
  // With A and B committed, dropping A and adding C leaves C in the added list and A in the
  // removed one; cancel then takes C off the strip and puts A back. Holding the removed thumbnails
  // here keeps them alive while they are off the strip.
  std::vector<std::shared_ptr<QZAssetImageView>> addedPreviews_, removedPreviews_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::ScrollView> previewView_;
  std::shared_ptr<platform::ui::View> bottomBar_;
  std::shared_ptr<platform::ui::Button> doneButton_;
  std::shared_ptr<platform::ui::Label> hintLabel_;
};
