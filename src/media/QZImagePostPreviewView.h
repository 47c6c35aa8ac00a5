#pragma once
// The strip under the post editor's text: a grid of the picked pictures
// (four 70-point tiles a row, 78 points apart) with an add tile after them,
// or one video panel with its thumbnail, size text and delete button.
// Tags: 100 + i the i-th picture, 10002 the video panel, 10003 the add tile.
#include "media/QZImagePostPreviewViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

class QZImagePostPreviewView : public platform::ui::View {
 public:
  static constexpr int kImageTagBase = 100, kVideoPanelTag = 10002, kAddButtonTag = 10003;
  static constexpr double kTileSize = 70, kTileStep = 78, kTileMargin = 8;
  static constexpr const char* kAddImageName = "gallery_add_photo.png";
  static constexpr const char* kPlayImageName = "videoplay_s.png";
  static constexpr const char* kDeleteImageName = "video_delete.png";
  static constexpr const char* kVideoHintText = "点击查看";

  static std::shared_ptr<QZImagePostPreviewView> initWithFrame(const platform::ui::Rect& frame);

  std::weak_ptr<QZImagePostPreviewViewDelegate> delegate;

  const std::vector<std::string>& assetURLs() const { return assetURLs_; }
  // Rebuilds the grid; the tiles appear as the photo library answers.
  void setAssetURLs(const std::vector<std::string>& urls);
  bool showAddedButton() const { return showAddedButton_; }
  // Takes effect at the next rebuild.
  void setShowAddedButton(bool show) { showAddedButton_ = show; }
  void setVideoThumbnailWithSize(const std::shared_ptr<platform::ui::Image>& thumbnail, const std::string& size);
  void setVideoThumbnail(const std::shared_ptr<platform::ui::Image>& thumbnail);
  const std::shared_ptr<platform::ui::Image>& videoThumbnail() const { return videoThumbnail_; }
  const std::string& videoSize() const { return videoSize_; }
  const std::shared_ptr<platform::ui::Button>& addButton() const { return addButton_; }

 private:
  void setupView();
  void setAddButton();
  void setupVideoThumbnailView();
  void addImageTile(size_t index, const std::shared_ptr<platform::ui::Image>& image);
  void removeImageTiles();

  std::vector<std::string> assetURLs_;
  bool showAddedButton_ = false;
  std::shared_ptr<platform::ui::Image> videoThumbnail_;
  std::string videoSize_;
  std::shared_ptr<platform::ui::Button> addButton_;
  // Answers of the photo library for an earlier list are dropped.
  unsigned long long generation_ = 0;
};
