#pragma once
// Picking several items of the photo library: the albums (the library's
// folders, "Saved Photos" being the saved-photos group), then a grid of the
// chosen album. The delegate may name the album to open directly and may
// refuse single items; Done hands the picked items over in picking order.
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class Button;
class Label;
class ScrollView;
}

namespace platform::media {

class AlbumPickerController;

class AlbumPickerDelegate {
 public:
  virtual ~AlbumPickerDelegate() = default;
  virtual bool isDefaultAssetsGroup(AlbumPickerController&, const AssetsGroup&) { return false; }
  virtual bool shouldSelectAsset(AlbumPickerController&, const Asset&) { return true; }
  virtual void didFinishPickingAssets(AlbumPickerController&, const std::vector<std::shared_ptr<Asset>>& assets) = 0;
  // The picker dismisses itself first.
  virtual void didCancel(AlbumPickerController&) {}
};

class AlbumPickerController : public ui::ViewController {
 public:
  static std::shared_ptr<AlbumPickerController> init();

  void setPickerDelegate(std::weak_ptr<AlbumPickerDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<AlbumPickerDelegate> pickerDelegate() const { return delegate_.lock(); }
  AssetsFilter assetsFilter() const { return filter_; }
  void setAssetsFilter(AssetsFilter f) { filter_ = f; }
  bool showsCancelButton() const { return showsCancel_; }
  void setShowsCancelButton(bool s) { showsCancel_ = s; }
  // Shown as picked when the picker opens.
  void setSelectedAssets(std::vector<std::shared_ptr<Asset>> assets) { selected_ = std::move(assets); }
  const std::vector<std::shared_ptr<Asset>>& selectedAssets() const { return selected_; }
  void setMinimumNumberOfSelection(size_t n) { minimum_ = n; }
  void setMaximumNumberOfSelection(size_t n) { maximum_ = n; }  // 0: no limit

  // The library's albums, the saved-photos group first; empty when access is denied.
  std::vector<AssetsGroup> groups() const;
  // The items of a group that the filter lets through, by file name.
  std::vector<std::shared_ptr<Asset>> assetsOfGroup(const AssetsGroup& group) const;
  const AssetsGroup* currentGroup() const { return current_ ? &*current_ : nullptr; }
  const std::vector<std::shared_ptr<Asset>>& currentAssets() const { return assets_; }
  void openGroup(const AssetsGroup& group);

  std::shared_ptr<ui::Button> cancelButton() const { return cancel_; }
  std::shared_ptr<ui::Button> doneButton() const { return done_; }

  // A tap on the item at `index` of the open album: picks it, or unpicks it
  // when picked. False when refused.
  bool tapItemAtIndex(size_t index);
  void tapDone();
  void tapCancel();

  void loadView() override;
  void viewWillAppear(bool animated) override;

 private:
  void layoutGrid();
  bool isPicked(const Asset& asset) const;

  std::weak_ptr<AlbumPickerDelegate> delegate_;
  AssetsFilter filter_ = AssetsFilter::AllAssets;
  bool showsCancel_ = true;
  size_t minimum_ = 0, maximum_ = 0;
  std::vector<std::shared_ptr<Asset>> selected_;
  std::optional<AssetsGroup> current_;
  std::vector<std::shared_ptr<Asset>> assets_;
  std::shared_ptr<ui::Button> cancel_, done_;
  std::shared_ptr<ui::Label> title_;
  std::shared_ptr<ui::ScrollView> grid_;
};

}  // namespace platform::media
