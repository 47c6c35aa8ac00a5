#pragma once
// The full-screen gallery over the pictures of one picture set: pages a
// photo (a zoomable preview that sharpens half a second after paging stops)
// or an animated picture per page, opens the full-size picture under its
// zoom button, saves it to the photo album, and closes on a single tap.
//
// Pictures come from the shared disk cache and, when missing, from the
// network through the shared image loader adapter. Every list of the set is
// read by page index; past the end of a shorter list a page has no address
// there (substitute picture, nothing loaded). Main thread.
#include "dazarur_common/Classes/Services/Model/QZImageSourceLoader.h"
#include "dazarur_common/Classes/Views/QZPhotoTileViewCell.h"
#include "dazarur_common/Classes/Views/QZTileView.h"
#include "media/QZGifTileViewCell.h"
#include "media/QZPhotoOriginViewDelegate.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Timer;
}
namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui
class QZImageDataSource;
class QZPhotoGalleryViewController;
class QZPhotoOriginView;

class QZPhotoGalleryViewControllerDataSource {
 public:
  virtual ~QZPhotoGalleryViewControllerDataSource() = default;
  virtual std::shared_ptr<QZImageDataSource> imageSourceForPhotoGalleryViewController(
      QZPhotoGalleryViewController& gallery) = 0;
};

class QZPhotoGalleryViewController : public platform::ui::ViewController,
                                     public QZGifTileViewCellDelegate,
                                     public platform::ui::ScrollViewDelegate,
                                     public QZTileViewDataSource,
                                     public QZImageSourceLoader,
                                     public QZPhotoTileViewCellDelegate,
                                     public QZPhotoOriginViewDelegate {
 public:
  static constexpr int kTitleLabelTag = 1000001;
  static constexpr int kSaveButtonTag = 1000002;
  static constexpr int kZoomButtonTag = 1000003;
  static constexpr double kHeaderBarHeight = 40;
  static constexpr double kPaddingWidth = 20;
  static constexpr double kRefreshDelay = 0.5;
  static constexpr double kButtonCheckDelay = 0.5;
  static constexpr int kCrossDissolveTransition = 2;
  static constexpr const char* kDownloadFailedMessage = "下载图片失败";
  static constexpr const char* kSavedMessageKey = "SAVE_PHOTO_DID_DONE";
  static constexpr const char* kPhotoCellIdentifier = "DefCell";
  static constexpr const char* kGifCellIdentifier = "GifCell";
  static constexpr const char* kModalViewShowNotification = "QZModalViewShowNotification";
  static constexpr const char* kModalViewHideNotification = "QZModalViewHideNotification";

  static std::shared_ptr<QZPhotoGalleryViewController> initWithNibNameBundle();
  // Opens the gallery over `presenter` on the set's full-size pictures, at
  // page `index` (clamped to the pages there are). Nothing without a set
  // or without pictures.
  static std::shared_ptr<QZPhotoGalleryViewController> presentFrom(
      const std::shared_ptr<platform::ui::ViewController>& presenter, const std::shared_ptr<QZImageDataSource>& imageSet,
      unsigned index);
  ~QZPhotoGalleryViewController() override;

  std::shared_ptr<QZPhotoGalleryViewControllerDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<QZPhotoGalleryViewControllerDataSource> d) { dataSource_ = std::move(d); }
  const std::shared_ptr<QZImageDataSource>& imageDataSource() const { return imageDataSource_; }
  void setImageDataSource(std::shared_ptr<QZImageDataSource> s) { imageDataSource_ = std::move(s); }
  const std::vector<std::string>& photoSourceURLs() const { return photoSourceURLs_; }
  void setPhotoSourceURLs(std::vector<std::string> urls) { photoSourceURLs_ = std::move(urls); }
  unsigned currentIndex() const { return currentIndex_; }
  void setCurrentIndex(unsigned index) { currentIndex_ = index; }
  int modalTransitionStyle() const { return modalTransitionStyle_; }

  const std::shared_ptr<platform::ui::View>& headerBar() const { return headerBar_; }
  const std::shared_ptr<QZTileView>& tileView() const { return tileView_; }
  const std::shared_ptr<QZPhotoOriginView>& originView() const { return originView_; }
  std::shared_ptr<platform::ui::Label> titleLabel() const;
  std::shared_ptr<platform::ui::Button> saveButton() const;
  const std::shared_ptr<platform::ui::Button>& zoomButton() const { return zoomButton_; }
  bool hasPendingRefresh() const { return refreshTimer_ != nullptr; }

  // Actions.
  void savePhoto();
  void showOrDismissOriginalView(const std::shared_ptr<platform::ui::Button>& button);
  void dismissPhotoGalleryViewController();

  // The passes the scrolling drives (public for checks).
  void loadImageSourcesIfNeed(bool force);
  void loadImageSourceForURL(const std::optional<std::string>& url, bool isGif, int page);
  void delaysChangeActionButtonState();
  void refreshTimerFired();
  // Before the interface turns: the pages follow.
  void willRotateToInterfaceOrientation(int orientation);

  // Cache shorthands (cache types 1 to 3; the key is the set's).
  std::optional<std::string> cacheKeyForURL(const std::optional<std::string>& url) const;
  std::shared_ptr<platform::ui::Image> imageForURLCacheType(const std::optional<std::string>& url, unsigned type) const;
  std::optional<platform::Data> imageDataForURLCacheType(const std::optional<std::string>& url, unsigned type) const;
  // The low-quality preview if cached, else the clear one; `isRawImage` is
  // set when it is the clear one.
  std::shared_ptr<platform::ui::Image> blurPreviewImageForURL(const std::optional<std::string>& url,
                                                              bool& isRawImage) const;
  static platform::Data defaultPlaceholderImageData();

  // ViewController
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  unsigned supportedInterfaceOrientations() const override;

  // QZTileViewDataSource
  unsigned numberOfColumnsAtTileView(QZTileView& tileView) override;
  std::shared_ptr<QZTileViewCell> tileViewCellForColumn(QZTileView& tileView, int column) override;

  // ScrollViewDelegate
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ui::ScrollView& scrollView, bool decelerate) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

  // QZImageSourceLoader
  std::shared_ptr<QZImageDataSource> getImageDataSource() override { return imageDataSource_; }
  std::shared_ptr<platform::ui::Image> defaultPlaceholderImage() override;
  std::shared_ptr<QZImageSize> optimalImageSize() override;
  void imageSourceLoaderDidFinishLoadCacheKeySucceed(const std::shared_ptr<platform::ui::Image>& image,
                                                     const std::string& key, bool succeed) override;
  void imageSourceLoaderWithCacheKeyProgressMonitor(const std::string& key,
                                                    const std::shared_ptr<QZRequestProgressMonitor>& monitor) override;
  void imageDataSourceLoaderDidFinishLoadCacheKeySucceed(const std::optional<platform::Data>& data,
                                                         const std::string& key, bool succeed) override;
  void imageDataSourceLoaderWithCacheKeyProgressMonitor(const std::string& key,
                                                        const std::shared_ptr<QZRequestProgressMonitor>& monitor) override;

  // Cell and full-size view delegates.
  void displayRealImageInPhotoTileViewCell(QZPhotoTileViewCell& cell) override;
  void didTapInPhotoTileViewCell(QZPhotoTileViewCell& cell) override;
  void didDisplayGifImageInGifTileViewCell(QZGifTileViewCell& cell) override;
  void didTapInGifTileViewCell(QZGifTileViewCell& cell) override;
  void photoOriginViewDidTapWithCount(QZPhotoOriginView& view, unsigned count) override;

  // The page index a cell carries; -1 for none.
  static int pageIndexOf(const QZTileViewCell& cell);

 private:
  std::shared_ptr<QZPhotoGalleryViewController> self();
  void buildHeaderBar();
  void updateTitle();
  void restartRefreshTimer();
  void cancelRefreshTimer();
  void pageCheck();
  int columnOfCell(const std::shared_ptr<QZTileViewCell>& cell) const;
  std::shared_ptr<QZTileViewCell> visibleCellForPage(int page) const;
  bool isCenterCell(const QZTileViewCell& cell) const;
  bool tileViewIsStill() const;
  void showDownloadFailure();
  void showSubstituteOnPhotoPage(QZPhotoTileViewCell& cell, int page);
  static std::optional<std::string> urlAt(const std::optional<std::vector<std::string>>& list, int index);
  std::optional<std::string> photoURLAt(int index) const;
  std::optional<std::string> thumbnailURLAt(int index) const;
  std::optional<std::string> middleURLAt(int index) const;
  std::optional<std::string> bigURLAt(int index) const;

  std::weak_ptr<QZPhotoGalleryViewControllerDataSource> dataSource_;
  std::shared_ptr<QZImageDataSource> imageDataSource_;
  std::vector<std::string> photoSourceURLs_;
  unsigned currentIndex_ = 0;
  std::shared_ptr<platform::ui::View> headerBar_;
  std::shared_ptr<QZTileView> tileView_;
  std::shared_ptr<QZPhotoOriginView> originView_;
  std::shared_ptr<platform::ui::Button> zoomButton_;
  std::shared_ptr<platform::Timer> refreshTimer_;
  bool statusBarVisible_ = false;
  int normalBarStyle_ = 0;
  int modalTransitionStyle_ = kCrossDissolveTransition;
};
