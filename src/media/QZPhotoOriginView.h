/*
 * Declares a view that is both the delegate of its own scroll view and the loader that the image
 * adapter reports to. A caller creates it with initWithFrame, sets the delegate and starts
 * loadImageWithURL; progress and the finished picture come back through the QZImageSourceLoader
 * methods. The state worked out for the picture on show steers what the next double tap does.
 */
#pragma once
// One picture at its downloaded size in a zooming scroll view, with a
// progress box while it arrives. Double taps swap between the fit scale and
// the largest zoom; every tap goes to the delegate.
#include "dazarur_common/Classes/Services/Model/QZImageSourceLoader.h"
#include "media/QZPhotoOriginViewDelegate.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform::ui {
class GestureRecognizer;
class ImageView;
class TapGestureRecognizer;
}  // namespace platform::ui
class QZProgressIndicatorView;

class QZPhotoOriginView : public platform::ui::View,
                          public platform::ui::ScrollViewDelegate,
                          public QZImageSourceLoader {
 public:
  static std::shared_ptr<QZPhotoOriginView> initWithFrame(const platform::ui::Rect& frame);
  ~QZPhotoOriginView() override;

  void loadImageWithURL(const std::string& url);
  void freeImage();
  // Shows `image`; none, or one without area, leaves the view empty.
  void updateIamgeView(const std::shared_ptr<platform::ui::Image>& image);
  void setMaxMinZoomScalesForCurrentBounds();
  void didTapInOriginView(platform::ui::GestureRecognizer& recognizer);

  const std::shared_ptr<QZImageDataSource>& imageSource() const { return imageSource_; }
  void setImageSource(std::shared_ptr<QZImageDataSource> s) { imageSource_ = std::move(s); }
  std::shared_ptr<QZPhotoOriginViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZPhotoOriginViewDelegate> d) { delegate_ = std::move(d); }

  const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<QZProgressIndicatorView>& progressIndicator() const { return progress_; }
  bool isFit() const { return fit_; }
  bool doubleTapEnabled() const { return doubleTap_; }
  double fitScale() const { return fitScale_; }

  // QZImageSourceLoader
  std::shared_ptr<QZImageDataSource> getImageDataSource() override { return imageSource_; }
  std::shared_ptr<platform::ui::Image> defaultPlaceholderImage() override;
  std::shared_ptr<QZImageSize> optimalImageSize() override;
  void imageSourceLoaderDidFinishLoadCacheKeySucceed(const std::shared_ptr<platform::ui::Image>& image,
                                                     const std::string& key, bool succeed) override;
  void imageSourceLoaderWithCacheKeyProgressMonitor(const std::string& key,
                                                    const std::shared_ptr<QZRequestProgressMonitor>& monitor) override;
  // The progress box's text for a finished fraction.
  static std::string progressText(float percent, const std::string& percentText, const std::string& bytesText);

  // ScrollViewDelegate
  std::shared_ptr<platform::ui::View> viewForZoomingInScrollView(platform::ui::ScrollView&) override;
  void scrollViewDidZoom(platform::ui::ScrollView& scrollView) override;

 private:
  void setUp();
  void showProgress();
  void hideProgress();

  // Held for getImageDataSource to return; drawing and zooming do not use it.
  std::shared_ptr<QZImageDataSource> imageSource_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
  // Null until a load starts and again once a picture is shown; progress reports that find it null
  // are ignored.
  std::shared_ptr<QZProgressIndicatorView> progress_;
  // Kept because the tap handler compares against it to tell a double tap from a single one.
  std::shared_ptr<platform::ui::TapGestureRecognizer> doubleTapRecognizer_;
  // Weak, so the view does not keep its delegate alive; once that is gone, taps are reported to
  // nobody.
  std::weak_ptr<QZPhotoOriginViewDelegate> delegate_;
  // Direction of the next double tap: true zooms in at the tapped point, false goes back to
  // fitScale_. Each double tap that zooms flips it.
  bool fit_ = true;
  // False while the picture shown is narrower or shorter than the view. Double taps then do not
  // zoom but still reach the delegate.
  bool doubleTap_ = true;
  // View height divided by picture height, from the last picture shown.
  double fitScale_ = 0;
};
