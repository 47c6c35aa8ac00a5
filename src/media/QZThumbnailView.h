#pragma once
// One picture of a record at a fixed size: an image view that loads the
// first picture of its data source as a thumbnail once it is told to.
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <memory>

class QZCompositeImageSource;
class QZImageSize;

class QZThumbnailView : public platform::ui::Button {
 public:
  static std::shared_ptr<QZThumbnailView> thumbnailViewWithSize(const std::shared_ptr<QZImageSize>& size);

  const std::shared_ptr<QZCompositeImageSource>& imageDataSource() const { return imageDataSource_; }
  // Shows nothing until `setLoadThumbnail(true)`.
  void setImageDataSource(const std::shared_ptr<QZCompositeImageSource>& source);
  bool loadThumbnail() const { return loadThumbnail_; }
  void setLoadThumbnail(bool load);
  // The image view the picture is shown in.
  const std::shared_ptr<platform::ui::ImageView>& thumbnailView() const { return thumbnailView_; }
  const std::shared_ptr<QZImageSize>& thumbnailSize() const { return thumbnailSize_; }
  int loadsStarted() const { return loadsStarted_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<QZImageSize> thumbnailSize_;
  std::shared_ptr<QZCompositeImageSource> imageDataSource_;
  std::shared_ptr<platform::ui::ImageView> thumbnailView_;
  bool loadThumbnail_ = false;
  int loadsStarted_ = 0;
};
