#pragma once
// The pictures of a status in a feed row: a container made for one status,
// holding a grid of up to nine squares in rows of three, one per picture. A
// video status shows its cover as one square with a play mark and the file
// size. Squares stay grey until downloads are allowed (the table is at
// rest); a tap reports the square's index and all squares.
//
// A square: empty (grey) --loadThumbnail YES--> loading --picture--> shown;
// a new data source takes it back to empty.
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ImageLoadOperation;
class QZAttachment;
class QZCompositeImageSource;
class QZImageSize;
class QZImageSource;
class QZStatus;
class QZThumbnailView3;

namespace platform::ui {
class ActivityIndicatorView;
class GestureRecognizer;
}  // namespace platform::ui

// Which square was tapped, and every square of the grid.
struct QZThumbnailTapInfo {
  int index = 0;
  std::vector<std::shared_ptr<platform::ui::View>> imageViews;
};

class QZThumbnailViewDelegate3 {
 public:
  virtual ~QZThumbnailViewDelegate3() = default;
  virtual void didTapOnThumbnailViewUserInfo(QZThumbnailView3& view, const std::optional<QZThumbnailTapInfo>& info) = 0;
};

class QZThumbnailImageView3 : public platform::ui::ImageView {
 public:
  using Attachments = std::shared_ptr<std::vector<std::shared_ptr<QZAttachment>>>;
  static std::shared_ptr<QZThumbnailImageView3> initWithFrame(const platform::ui::Rect& frame);
  ~QZThumbnailImageView3() override;

  const std::shared_ptr<QZCompositeImageSource>& imageDataSource() const { return imageDataSource_; }
  void setImageDataSource(const std::shared_ptr<QZCompositeImageSource>& source);
  std::shared_ptr<QZImageSource> imageSource() const;
  const Attachments& attachments() const { return attachments_; }
  void setAttachments(Attachments a) { attachments_ = std::move(a); }
  bool isShowVideoButton() const { return showVideoButton_; }
  void setShowVideoButton(bool show);
  bool hasThumbnail() const { return hasThumbnail_; }
  bool loadThumbnail() const { return loadThumbnail_; }
  void setLoadThumbnail(bool load);
  // Made once a video's square is laid out; none for a picture.
  const std::shared_ptr<platform::ui::Label>& sizeLabel() const { return sizeLabel_; }

  void loadThumbnailFromNetwork();
  void loadThumbnailFromDisk();
  void updateThumbnail(const std::shared_ptr<platform::ui::Image>& image);
  void showVideoHint(bool show);
  // "500KB", "1.50MB".
  std::string videoSize() const;
  static std::string videoSizeText(long long bytes);
  // The hidden play mark and size label of a square (shared with the
  // squares of the message picture block), and its GIF badge at layout.
  static void addVideoHintViews(platform::ui::ImageView& square, std::shared_ptr<platform::ui::ImageView>& play,
                                std::shared_ptr<platform::ui::Label>& size);
  static void layoutGifBadge(platform::ui::ImageView& square, bool gif);

  int cacheImageType() const { return 1; }
  std::shared_ptr<platform::ui::Image> defaultThumbnail() const { return nullptr; }
  std::shared_ptr<platform::ui::Image> defaultPlaceholderImage() const { return nullptr; }
  // How many loads this square started (one per allowed load).
  int loadsStarted() const { return loadsStarted_; }

  void layoutSubviews() override;

  static constexpr int kVideoPlayTag = 10001;
  static constexpr int kGifBadgeTag = 153;
  static constexpr const char* kVideoPlayImage = "videoplay_s.png";
  static constexpr const char* kGifBadgeImage = "preview_gif.png";

 private:
  void loadThumbnailFrom(bool network);
  std::shared_ptr<QZCompositeImageSource> imageDataSource_;
  Attachments attachments_;
  bool showVideoButton_ = false, hasThumbnail_ = false, loadThumbnail_ = false;
  std::shared_ptr<platform::ui::Label> sizeLabel_;
  std::shared_ptr<platform::ui::ImageView> playView_;
  int loadsStarted_ = 0;
};

class QZThumbnailGridView3 : public platform::ui::View {
 public:
  static std::shared_ptr<QZThumbnailGridView3> initWithFrame(const platform::ui::Rect& frame);
  const std::shared_ptr<QZStatus>& status() const { return status_; }
  void setStatus(const std::shared_ptr<QZStatus>& status);
  const std::vector<std::shared_ptr<QZThumbnailImageView3>>& imageViews() const { return imageViews_; }
  void resetView();
  platform::ui::Size thumbnailSize() const;
  void setLoadThumbnail(bool load);
  void didTapOnThumbnailView(platform::ui::GestureRecognizer& tap);

  static constexpr int kMaxSquares = 9;

 private:
  std::shared_ptr<QZStatus> status_;
  std::vector<std::shared_ptr<QZThumbnailImageView3>> imageViews_;
};

class QZThumbnailView3 : public platform::ui::Button {
 public:
  static std::shared_ptr<QZThumbnailView3> thumbnailViewWithStatus(const std::shared_ptr<QZStatus>& status);
  static std::shared_ptr<QZThumbnailView3> thumbnailViewWithSize(const std::shared_ptr<QZImageSize>& size);

  std::shared_ptr<QZThumbnailViewDelegate3> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZThumbnailViewDelegate3> d) { delegate_ = std::move(d); }
  const std::shared_ptr<QZStatus>& status() const { return status_; }
  const std::shared_ptr<QZThumbnailGridView3>& thumbnailView() const { return thumbnailView_; }
  const std::shared_ptr<QZImageSize>& thumbnailSize() const { return thumbnailSize_; }
  // Made on first use.
  const std::shared_ptr<platform::ui::Label>& infoLabel();
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityView();
  void setLoadThumbnail(bool load);
  bool hasVideo() const;
  std::shared_ptr<platform::ui::Image> defaultThumbnail() const;

  void layoutSubviews() override;

  static platform::ui::Size thumbnailDefaultSize() { return {70, 70}; }
  static platform::ui::Size defaultMinimalThumbnailSize() { return {70, 70}; }
  // The room a picture node reserves (pictures counted up to nine).
  static platform::ui::Size thumbnailSizeWithImageDataSourceShowAll(const QZCompositeImageSource* source, bool showAll);
  static platform::ui::Size thumbnailSizeWithImageDataSource(const QZCompositeImageSource* source);

 private:
  void setupThumbnailView();
  std::weak_ptr<QZThumbnailViewDelegate3> delegate_;
  std::shared_ptr<QZStatus> status_;
  std::shared_ptr<QZImageSize> thumbnailSize_;
  std::shared_ptr<QZThumbnailGridView3> thumbnailView_;
  std::shared_ptr<platform::ui::Label> infoLabel_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityView_;
};
