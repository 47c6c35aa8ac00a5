#pragma once
// The tappable thumbnail of a picture set: the first picture's thumbnail
// through the scale-keyed loader, with a play mark and the size of a
// status's video over it.
#include "dazarur_common/Classes/Services/Model/QZImageSourceLoader.h"
#include "media/ImageLoadOperation.h"
#include "media/QZThumbnailViewDelegate.h"
#include "platform/ui/Button.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui
class QZStatus;

class QZThumbnailView : public platform::ui::Button, public QZImageSourceLoader {
 public:
  static std::shared_ptr<QZThumbnailView> thumbnailViewWithSize(std::shared_ptr<QZImageSize> size);
  // The shown size: the longer side 100, from the loader's cached thumbnail.
  static platform::ui::Size thumbnailSizeWithImageDataSource(const std::shared_ptr<QZImageDataSource>& source);
  static platform::ui::Size thumbnailDefaultSize() { return {100, 100}; }
  static platform::ui::Size defaultMinimalThumbnailSize() { return {30, 30}; }
  ~QZThumbnailView() override;

  void setImageDataSource(std::shared_ptr<QZImageDataSource> source);
  void setImageDataSourceWithNoLoading(std::shared_ptr<QZImageDataSource> source) { source_ = std::move(source); }
  bool loadThumbnail() const { return loadThumbnail_; }
  void setLoadThumbnail(bool load);
  void loadThumbnailFromDisk() { startLoad(); }
  void loadThumbnailFromNetwork() { startLoad(); }
  bool hasThumbnail() const { return hasThumbnail_; }
  bool hasVideo() const;
  unsigned cacheImageType() const;
  std::shared_ptr<platform::ui::Image> defaultThumbnail() const;
  // Shows `image`; none puts the default picture back.
  void updateThumbnail(const std::shared_ptr<platform::ui::Image>& image);

  const std::shared_ptr<QZImageSize>& thumbnailSize() const { return thumbnailSize_; }
  const std::shared_ptr<QZStatus>& status() const { return status_; }
  void setStatus(std::shared_ptr<QZStatus> s);
  std::shared_ptr<QZThumbnailViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZThumbnailViewDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<platform::ui::ImageView>& thumbnailView() const { return thumbnailView_; }
  // The video's marks, made hidden the first time a video or a caller needs them.
  const std::shared_ptr<platform::ui::ImageView>& playImage() const;
  const std::shared_ptr<platform::ui::Label>& sizeLabel() const;
  const std::shared_ptr<ImageLoadOperation>& loadOperation() const { return loadOperation_; }
  // How many loads were started, for owners that defer them.
  unsigned loadsStarted() const { return loadsStarted_; }

  // QZImageSourceLoader
  std::shared_ptr<QZImageDataSource> getImageDataSource() override { return source_; }
  std::shared_ptr<platform::ui::Image> defaultPlaceholderImage() override { return nullptr; }
  std::shared_ptr<QZImageSize> optimalImageSize() override;

  void layoutSubviews() override;

 private:
  void buildSubviews();
  void makePlayImage();
  void makeSizeLabel();
  void makeLate(void (QZThumbnailView::*maker)());
  QZThumbnailView& mutableSelf() const { return const_cast<QZThumbnailView&>(*this); }
  void startLoad();

  std::shared_ptr<QZImageDataSource> source_;
  std::shared_ptr<QZImageSize> thumbnailSize_;
  std::shared_ptr<platform::ui::ImageView> thumbnailView_;
  std::shared_ptr<platform::ui::ImageView> playImage_;
  std::shared_ptr<platform::ui::Label> sizeLabel_;
  std::shared_ptr<QZStatus> status_;
  std::weak_ptr<QZThumbnailViewDelegate> delegate_;
  std::shared_ptr<ImageLoadOperation> loadOperation_;
  bool hasThumbnail_ = false;
  bool loadThumbnail_ = false;
  unsigned loadsStarted_ = 0;
};
