/*
 * Declares the album list controller, its settings and the calls the grid makes back into it.
 * Settings are stored here and copied when the grid is made, so they belong before the picker
 * appears. From then on the table drives the flow through its data source and delegate calls, the
 * grid answers through the QZAssetCollectionViewControllerDelegate overrides, and the outcome
 * leaves through the weakly held picker delegate.
 */
#pragma once
// The module's photo picker: the albums of the photo library, opening
// straight on the first one in the photo grid; the pick goes to the
// delegate under the camera picker's keys. Callers present it as the root of
// a navigation controller and dismiss it themselves.
#include "media/QZAssetCollectionViewController.h"
#include "media/QZAssetCollectionViewControllerDelegate.h"
#include "media/QZImagePickerControllerDelegate.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One object plays the data source and delegate of the table and the delegate of the grid. It
// hands itself out as shared pointers for these roles, so it has to live in a shared_ptr: make it
// with init().
class QZImagePickerController : public platform::ui::ViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate,
                                public QZAssetCollectionViewControllerDelegate {
 public:
  static constexpr const char* kTitle = "相册";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kBackTitle = "返回";
  static constexpr const char* kCellIdentifier = "Cell";
  static constexpr const char* kArrowImageName = "Common.bundle/Images/navigationItem_title_arrow.png";
  static constexpr const char* kNoPermissionImageName = "no_photo_permission_v3.png";
  static constexpr const char* kApplicationName = "iBrenx";
  static constexpr const char* kNoPermissionTitleFormat = "%@没有权限访问您的照片";
  static constexpr const char* kNoPermissionHintFormat = "请进入系统\"设置>隐私>照片\",\n允许\"%@\"访问你的照片";
  // Finds the permission cover again without a member for it, so no other view in this
  // controller's tree should carry the same tag.
  static constexpr int kNoPermissionViewTag = 10001;
  static constexpr double kRowHeight = 56;

  // Sets the photo library, title and cancel button, which plain construction leaves out;
  // enumerateGroups needs the library.
  static std::shared_ptr<QZImagePickerController> init();

  // Null when no delegate was set or its owner has let go of it.
  std::shared_ptr<QZImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZImagePickerControllerDelegate> d) { delegate_ = std::move(d); }
  // 1 keeps photos only, 0 keeps all assets, another value leaves each group's filter alone. It is
  // read as albums arrive, so set it before the view loads.
  int filterType = 1;
  // One-shot: true opens the first album by itself, and that opening sets it to false. Start with
  // false to stay on the album list.
  bool showAssetView = true;
  std::vector<std::string> selectedAssetUrls;

  // Copied into the grid when it is made.
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
  bool limitsMinimumNumberOfSelection() const { return limitsMinimum_; }
  // The switch and the number are separate: setting a minimum does not turn its limit on. The same
  // goes for the maximum.
  void setLimitsMinimumNumberOfSelection(bool limits) { limitsMinimum_ = limits; }
  bool limitsMaximumNumberOfSelection() const { return limitsMaximum_; }
  void setLimitsMaximumNumberOfSelection(bool limits) { limitsMaximum_ = limits; }
  unsigned minimumNumberOfSelection() const { return minimum_; }
  void setMinimumNumberOfSelection(unsigned n) { minimum_ = n; }
  unsigned maximumNumberOfSelection() const { return maximum_; }
  // More than one allowed means several photos per pick, as the callers
  // that ask for a maximum want them.
  void setMaximumNumberOfSelection(unsigned n) {
    // This can switch multiple selection on but not off: 9 enables it, and a later 1 leaves it
    // enabled until setAllowsMultipleSelection(false).
    maximum_ = n;
    if (n > 1) allowsMultipleSelection_ = true;
  }

  bool showsCancelButton() const { return showsCancelButton_; }
  // Replaces all the right-hand bar items: true puts in the cancel pair, false leaves none.
  void setShowsCancelButton(bool shows);
  const std::shared_ptr<platform::media::PhotoLibrary>& assetsLibrary() const { return assetsLibrary_; }
  const std::vector<std::shared_ptr<platform::media::AssetsGroup>>& assetsGroups() const { return assetsGroups_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  // The grid, made on first use.
  std::shared_ptr<QZAssetCollectionViewController> assetCollectionViewController();

  void cancel();
  platform::media::PickerInfo mediaInfoFromAsset(const platform::media::Asset& asset) const;
  static std::string assetURL(const platform::media::Asset& asset);
  void showNoPermissionView();
  void removeNoPermissionView();
  // Does nothing unless showAssetView is set and an album is known, so calling it for row after
  // row is harmless.
  void showCollectionViewController();

  // "取消" with the arrow right of it, after the system's fixed space;
  // shared with the grid.
  static std::vector<std::shared_ptr<platform::ui::BarButtonItem>> cancelBarButtonItems(std::function<void()> action);
  // Shows the camera over the grid; its photo comes back through the grid's
  // imagePickerControllerDidFinishPickingImage.
  static void presentCamera(const std::shared_ptr<QZAssetCollectionViewController>& grid);

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView&,
                                                                              const platform::ui::IndexPath&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                         const platform::ui::IndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override;

  void assetCollectionViewControllerDidFinishPickingAsset(QZAssetCollectionViewController&,
                                                          std::shared_ptr<platform::media::Asset> asset) override;
  void assetCollectionViewControllerDidFinishPickingAssets(
      QZAssetCollectionViewController&, std::vector<std::shared_ptr<platform::media::Asset>> assets) override;
  void assetCollectionViewControllerDidCancel(QZAssetCollectionViewController&) override;
  std::optional<std::string> descriptionForSelectingAllAssets(QZAssetCollectionViewController&) override;
  std::optional<std::string> descriptionForDeselectingAllAssets(QZAssetCollectionViewController&) override;
  std::optional<std::string> assetCollectionViewControllerDescriptionForNumberOfPhotos(QZAssetCollectionViewController&,
                                                                                    unsigned count) override;

 private:
  // Called from viewDidLoad, when loadView has made the table that each reported album reloads.
  void enumerateGroups();
  std::shared_ptr<QZImagePickerController> self();

  // Weak, so the picker does not keep its delegate alive; each use locks it first and copes with
  // null.
  std::weak_ptr<QZImagePickerControllerDelegate> delegate_;
  bool allowsMultipleSelection_ = false;
  bool limitsMinimum_ = false, limitsMaximum_ = false;
  // With multiple selection off, a maximum of 1 makes a single pick the default.
  unsigned minimum_ = 0, maximum_ = 1;
  bool showsCancelButton_ = false;
  std::shared_ptr<platform::media::PhotoLibrary> assetsLibrary_;
  // Albums with at least one asset after filtering, in order of arrival; a row number is an index
  // into this list.
  std::vector<std::shared_ptr<platform::media::AssetsGroup>> assetsGroups_;
  // Null until loadView has run.
  std::shared_ptr<platform::ui::TableView> tableView_;
  // Null until first asked for, then reused for one album after another.
  std::shared_ptr<QZAssetCollectionViewController> grid_;
};
