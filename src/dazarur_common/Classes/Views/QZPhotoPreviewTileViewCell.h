#pragma once
// The zoomable photo page: fits the picture to the page, pinch-zooms and
// pans pictures good enough to zoom (the clear and the intermediate kinds),
// zooms in and out on a double tap, reports a single tap 0.3 s later, and
// shows a progress ring while only a placeholder or an intermediate picture
// is there. A picture with a zero width or height is not fitted.
#include "dazarur_common/Classes/Views/QZPhotoTileViewCell.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

#include <memory>

// The ring of the photo page: a grey track and a white arc for the progress.
class QZCircularProgressView : public platform::ui::View {
 public:
  static std::shared_ptr<QZCircularProgressView> initWithFrame(const platform::ui::Rect& frame);
  double progress() const { return progress_; }
  // Clamped to 0…1.
  void setProgress(double progress);
  void drawRect(platform::ui::GraphicsContext& g, const platform::ui::Rect& rect) override;

  // The ring of a gallery page: 40 points, 140 from the left, centred
  // vertically in the page's bounds.
  static platform::ui::Rect pageFrame(const platform::ui::Rect& pageBounds);
  // Shows the ring on `host` (made at 0.01 on first showing) at `frame`, or
  // removes and drops it.
  static void setVisibleOn(std::shared_ptr<QZCircularProgressView>& ring, platform::ui::View& host, bool visible,
                           const platform::ui::Rect& frame);

 private:
  double progress_ = 0;
};

class QZPhotoPreviewTileViewCell : public QZPhotoTileViewCell, public platform::ui::ScrollViewDelegate {
 public:
  static std::shared_ptr<QZPhotoPreviewTileViewCell> initWithIdentifier(const std::string& identifier) {
    return make<QZPhotoPreviewTileViewCell>(identifier);
  }

  void displayImageImageType(std::shared_ptr<platform::ui::Image> image, int type) override;
  void displayWithClearImageImageType(std::shared_ptr<platform::ui::Image> image, int type);
  void willDisplayRealImage();
  bool isDisplayRealImage() const { return imageType() == kImageTypeReal; }
  std::shared_ptr<platform::ui::Image> previewImage() const;
  void setProgressViewWithVisible(bool visible);
  platform::ui::Rect frameForProgressView() const;
  bool canScrollImage() const;
  void adjustScalesForZoomingStageView();

  void prepareForReuse() override;
  void shouldCacheCell() override;
  void layoutSubviews() override;

  std::shared_ptr<platform::ui::View> viewForZoomingInScrollView(platform::ui::ScrollView&) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidZoom(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndZoomingWithViewAtScale(platform::ui::ScrollView& scrollView,
                                              const std::shared_ptr<platform::ui::View>& view, double scale);

  void didTapOnScrollView(platform::ui::GestureRecognizer& recognizer);
  void handleTapGesture(platform::ui::Point point);

  const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<QZCircularProgressView>& progressView() const { return progressView_; }
  const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }
  unsigned tapCount() const { return tapCount_; }

  static constexpr double kTapDelay = 0.3;

 protected:
  void setUpWithIdentifier(const std::string& identifier) override;

 private:
  void replaceImageView(std::shared_ptr<platform::ui::Image> image);
  void doubleTapZoomAtPoint(platform::ui::Point point);

  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<QZCircularProgressView> progressView_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
  unsigned tapCount_ = 0;
  // Set while the fit itself changes the zoom, which is not a user's zoom.
  bool fitting_ = false;
};
