#pragma once
// The pictures of a direct message or of an older status body: one larger
// square, or up to nine squares in rows of three, with a play mark and the
// file size for a video and a badge for GIF pictures. The block is a
// button; its class methods give owners the room to reserve. A tap on a
// square reports its index and every square to the block's delegate.
//
// A block: empty --setImageDataSource (new)--> flags reset --loadThumbnail
// YES--> the grid rebuilt and every square loading; the same source again
// keeps the flags and loads nothing new.
#include "feed/layout/QZThumbnailView3.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAttachment;
class QZCompositeImageSource;
class QZImageSize;
class QZImageSource;
class QZStatus;
class QZThumbnailView2;

namespace platform::ui {
class ActivityIndicatorView;
class GestureRecognizer;
}  // namespace platform::ui

class QZThumbnailViewDelegate2 {
 public:
  virtual ~QZThumbnailViewDelegate2() = default;
  virtual void didTapOnThumbnailViewUserInfo(QZThumbnailView2& view, const QZThumbnailTapInfo& info) = 0;
};

class QZThumbnailImageView : public platform::ui::ImageView {
 public:
  using Attachments = std::shared_ptr<std::vector<std::shared_ptr<QZAttachment>>>;
  static std::shared_ptr<QZThumbnailImageView> initWithFrame(const platform::ui::Rect& frame);
  ~QZThumbnailImageView() override;

  const std::optional<std::string>& imageURL() const { return imageURL_; }
  // Stores the address (and the option) and loads at once.
  void setImageURL(const std::optional<std::string>& url);
  void setImageURLType(const std::optional<std::string>& url, unsigned type);
  const std::shared_ptr<QZCompositeImageSource>& imageDataSource() const { return imageDataSource_; }
  void setImageDataSource(std::shared_ptr<QZCompositeImageSource> s) { imageDataSource_ = std::move(s); }
  const std::shared_ptr<QZImageSource>& imageSource() const { return imageSource_; }
  // The GIF badge follows the record at the next layout.
  void setImageSource(std::shared_ptr<QZImageSource> s) {
    imageSource_ = std::move(s);
    setNeedsLayout();
  }
  unsigned cacheType() const { return cacheType_; }
  void setCacheType(unsigned t) { cacheType_ = t; }
  bool showVideoButton() const { return showVideoButton_; }
  void setShowVideoButton(bool show) { showVideoButton_ = show; }
  const Attachments& attachments() const { return attachments_; }
  void setAttachments(Attachments a) { attachments_ = std::move(a); }
  const std::shared_ptr<platform::ui::Label>& sizeLabel() const { return sizeLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& playView() const { return playView_; }

  void loadThumbnailFromNetwork() { load(); }
  void loadThumbnailFromDisk() { load(); }
  void updateThumbnail(const std::shared_ptr<platform::ui::Image>& image);
  void showVideoHint(bool show);
  // "1023KB", "5.00MB" (the first attachment's size).
  std::string videoSize() const;
  unsigned cacheImageType() const { return cacheType_; }
  std::shared_ptr<platform::ui::Image> defaultThumbnail() const { return nullptr; }
  std::shared_ptr<platform::ui::Image> defaultPlaceholderImage() const { return nullptr; }
  std::shared_ptr<QZImageSize> optimalImageSize() const;
  const std::shared_ptr<QZCompositeImageSource>& getImageDataSource() const { return imageDataSource_; }
  // How many loads this square started.
  int loadsStarted() const { return loadsStarted_; }

  void layoutSubviews() override;

  static constexpr int kVideoPlayTag = 10001;
  static constexpr int kGifBadgeTag = 153;

 private:
  void load();
  std::optional<std::string> imageURL_;
  std::shared_ptr<QZCompositeImageSource> imageDataSource_;
  std::shared_ptr<QZImageSource> imageSource_;
  unsigned cacheType_ = 0;
  bool showVideoButton_ = false;
  Attachments attachments_;
  std::shared_ptr<platform::ui::Label> sizeLabel_;
  std::shared_ptr<platform::ui::ImageView> playView_;
  int loadsStarted_ = 0;
};

class QZThumbnailGridView : public platform::ui::View {
 public:
  static std::shared_ptr<QZThumbnailGridView> initWithFrame(const platform::ui::Rect& frame);
  const std::shared_ptr<QZCompositeImageSource>& imageDataSource() const { return imageDataSource_; }
  // Both store a new value and rebuild the grid every time.
  void setImageDataSource(const std::shared_ptr<QZCompositeImageSource>& source);
  const std::shared_ptr<QZStatus>& status() const { return status_; }
  void setStatus(const std::shared_ptr<QZStatus>& status);
  const std::vector<std::shared_ptr<QZThumbnailImageView>>& imageViews() const { return imageViews_; }
  unsigned cacheType() const { return cacheType_; }
  void setCacheType(unsigned t) { cacheType_ = t; }
  void resetView();
  // n × 70 wide below four pictures, 210 from four on; 70 a row of three.
  platform::ui::Size thumbnailSize() const;
  void didTapOnThumbnailView(platform::ui::GestureRecognizer& tap);

  static constexpr size_t kMaxPictures = 9;

 private:
  std::shared_ptr<QZCompositeImageSource> imageDataSource_;
  std::shared_ptr<QZStatus> status_;
  std::vector<std::shared_ptr<QZThumbnailImageView>> imageViews_;
  unsigned cacheType_ = 0;
};

class QZThumbnailView2 : public platform::ui::Button {
 public:
  static std::shared_ptr<QZThumbnailView2> thumbnailViewWithSize(const std::shared_ptr<QZImageSize>& size);
  static std::shared_ptr<QZThumbnailView2> thumbnailViewWithStatus(const std::shared_ptr<QZStatus>& status);
  ~QZThumbnailView2() override;

  // The block's room for a source; with `showAll` the grid of up to nine.
  static platform::ui::Size thumbnailSizeWithImageDataSourceShowAll(const QZCompositeImageSource* source,
                                                                    bool showAll);
  // One picture fitted into 70 points once its thumbnail is on disk.
  static platform::ui::Size thumbnailSizeWithImageDataSource(const QZCompositeImageSource* source);
  static platform::ui::Size thumbnailDefaultSize() { return {70, 70}; }
  static platform::ui::Size defaultMinimalThumbnailSize() { return {70, 70}; }

  const std::shared_ptr<QZCompositeImageSource>& imageDataSource() const { return imageDataSource_; }
  void setImageDataSource(const std::shared_ptr<QZCompositeImageSource>& source);
  void setImageDataSourceWithType(const std::shared_ptr<QZCompositeImageSource>& source, unsigned type);
  void setImageDataSourceWithNoLoading(std::shared_ptr<QZCompositeImageSource> source) {
    imageDataSource_ = std::move(source);
  }
  bool loadThumbnail() const { return loadThumbnail_; }
  void setLoadThumbnail(bool load);
  bool hasThumbnail() const { return hasThumbnail_; }
  void loadThumbnailFromDisk();
  const std::shared_ptr<QZStatus>& status() const { return status_; }
  void setStatus(const std::shared_ptr<QZStatus>& status);
  bool hasVideo() const;
  unsigned cacheImageType() const { return 1; }
  std::shared_ptr<platform::ui::Image> defaultThumbnail() const;

  const std::shared_ptr<QZImageSize>& thumbnailSize() const { return thumbnailSize_; }
  const std::shared_ptr<QZThumbnailGridView>& thumbnailView() const { return thumbnailView_; }
  const std::shared_ptr<platform::ui::Label>& infoLabel() const { return infoLabel_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityView() const { return activityView_; }
  std::shared_ptr<QZThumbnailViewDelegate2> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZThumbnailViewDelegate2> d) { delegate_ = std::move(d); }

  void layoutSubviews() override;

 private:
  void setupThumbnailView();
  bool takeSource(const std::shared_ptr<QZCompositeImageSource>& source);
  std::shared_ptr<QZCompositeImageSource> imageDataSource_;
  std::shared_ptr<QZStatus> status_;
  std::shared_ptr<QZImageSize> thumbnailSize_;
  std::shared_ptr<QZThumbnailGridView> thumbnailView_;
  std::shared_ptr<platform::ui::Label> infoLabel_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityView_;
  bool hasThumbnail_ = false, loadThumbnail_ = false;
  std::weak_ptr<QZThumbnailViewDelegate2> delegate_;
};
