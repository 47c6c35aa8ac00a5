#pragma once
// The gallery page of an animated picture: the picture data rendered by a
// web view, a substitute while it downloads (with the progress ring when
// asked), frozen while the gallery is dragged and resumed once it settles.
//
// Display states (`imageType`): 0 substitute after a failed load, 1 nothing
// yet (created or reused), 2 the animated picture playing, 3 frozen, 4 a
// substitute while loading. A single tap on the picture is told 0.3 s after
// it when no second tap followed.
#include "dazarur_common/Classes/Views/QZTileViewCell.h"
#include "platform/core/Data.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/web/WebView.h"

#include <memory>
#include <optional>
#include <string>

class QZCircularProgressView;
class QZGifTileViewCell;

class QZGifTileViewCellDelegate {
 public:
  virtual ~QZGifTileViewCellDelegate() = default;
  virtual void didTapInGifTileViewCell(QZGifTileViewCell& cell) = 0;
  virtual void didDisplayGifImageInGifTileViewCell(QZGifTileViewCell& cell) = 0;
};

class QZGifTileViewCell : public QZTileViewCell,
                          public platform::web::WebViewDelegate,
                          public platform::ui::GestureRecognizerDelegate {
 public:
  enum ImageType { kImageTypeFailed = 0, kImageTypeInitial = 1, kImageTypePlaying = 2, kImageTypeFrozen = 3,
                   kImageTypeLoading = 4 };
  static constexpr double kTapDelay = 0.3;
  // The page scripts: fit the first image without enlarging it, hold it
  // still, let it run again ("%@" is the hold's timer id).
  static constexpr const char* kFitScript =
      "var images = document.images;var image = images[0];var bHeight= window.innerHeight;var bWidth = "
      "window.innerWidth;var width = image.width;var height  = image.height;var wFactor = bHeight/height;var hFactor = "
      "bWidth/width;if(wFactor>1.0 && hFactor>1.0){wFactor=1.0;hFactor=1.0;}var factor = "
      "Math.min(wFactor,hFactor);height = factor*height;width  = "
      "factor*width;image.style.width=width+'px';image.style.height=height+'px';image.style.marginLeft=(bWidth-width)/"
      "2+'px';image.style.marginTop=(bHeight-height)/2+'px';";
  static constexpr const char* kFreezeScript =
      "var images = document.images;var image = images[0];setInterval(function() { image.src = image.src; }, 1);";
  static constexpr const char* kResumeScript = "window.clearInterval(%@);";

  static std::shared_ptr<QZGifTileViewCell> initWithIdentifier(const std::string& identifier) {
    return make<QZGifTileViewCell>(identifier);
  }
  ~QZGifTileViewCell() override;

  void loadImageDataImageType(const platform::Data& data, int type);
  void startGif();
  void stopGif();
  bool isDisplayGifImage() const { return imageType_ == kImageTypePlaying; }
  void setProgressViewWithVisible(bool visible);
  platform::ui::Rect frameForProgressView() const;

  void prepareForReuse() override;
  void shouldCacheCell() override;
  void layoutSubviews() override;

  int imageType() const { return imageType_; }
  bool showProgress() const { return showProgress_; }
  void setShowProgress(bool show) { showProgress_ = show; }
  std::shared_ptr<QZGifTileViewCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZGifTileViewCellDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<platform::web::WebView>& webView() const { return webView_; }
  const std::shared_ptr<QZCircularProgressView>& progressView() const { return progressView_; }
  const std::optional<std::string>& jsIntervalID() const { return jsIntervalID_; }
  const std::optional<platform::Data>& thumbGifData() const { return thumbGifData_; }
  // Whether the page inside the web view may be panned (a playing picture).
  bool webViewScrollEnabled() const { return webScrollEnabled_; }
  unsigned tapCount() const { return tapCount_; }
  // Loads finished and fitted by the page script (for checks).
  unsigned fittedLoads() const { return fittedLoads_; }

  void didTapOnWebView(platform::ui::GestureRecognizer& recognizer);
  void handleTapGesture();

  // WebViewDelegate
  void webViewDidFinishLoad(platform::web::WebView& webView) override;
  // GestureRecognizerDelegate: the page's own recognisers go on working.
  bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(platform::ui::GestureRecognizer&,
                                                                           platform::ui::GestureRecognizer&) override {
    return true;
  }

 protected:
  void setUpWithIdentifier(const std::string& identifier) override;

 private:
  void createWebView();
  void releaseWebView();
  void loadIntoWebView(const platform::Data& data);

  std::shared_ptr<platform::web::WebView> webView_;
  std::shared_ptr<QZCircularProgressView> progressView_;
  std::weak_ptr<QZGifTileViewCellDelegate> delegate_;
  std::optional<std::string> jsIntervalID_;
  std::optional<platform::Data> thumbGifData_;
  int imageType_ = kImageTypeInitial;
  unsigned tapCount_ = 0;
  unsigned fittedLoads_ = 0;
  // Which hold the script's answer belongs to; a resume or a new picture
  // before the answer comes makes it stale, and the hold is ended at once.
  unsigned freezeGeneration_ = 0;
  bool showProgress_ = false;
  bool webScrollEnabled_ = false;
};
