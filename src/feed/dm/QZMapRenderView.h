#pragma once
// The static map picture of a location message: holds one picture address
// (its source's thumbnail) and loads it through the shared image loader at
// the thumbnail size, showing "location_holder" until, or instead of, the
// picture. An answer for an address the view no longer holds is dropped.
//
// empty (no source) --setImageDataSource--> loading --answer--> shown;
// a new source loads again, nil empties the view.
#include "platform/core/Value.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>

class QZCompositeImageSource;
class QZImageSize;
class QZMapRenderView;

class QZMapRenderViewDelegate {
 public:
  virtual ~QZMapRenderViewDelegate() = default;
  virtual void mapRenderViewDidLoadImage(QZMapRenderView& /*view*/,
                                         const std::shared_ptr<platform::ui::Image>& /*image*/) {}
  virtual void didTapOnMapRenderViewUserInfo(QZMapRenderView& /*view*/, const platform::Value& /*info*/) {}
};

class QZMapRenderView : public platform::ui::View {
 public:
  static std::shared_ptr<QZMapRenderView> initWithFrame(const platform::ui::Rect& frame);
  ~QZMapRenderView() override;

  const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<QZCompositeImageSource>& imageDataSource() const { return imageDataSource_; }
  void setImageDataSource(const std::shared_ptr<QZCompositeImageSource>& source);
  void loadMapImage();
  // Nothing shows the placeholder; without one the view keeps its picture.
  void updateImage(const std::shared_ptr<platform::ui::Image>& image);
  std::shared_ptr<platform::ui::Image> defaultThumbnail() const;
  unsigned cacheImageType() const { return 2; }

  std::shared_ptr<QZMapRenderViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZMapRenderViewDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<QZImageSize>& mapRenderViewSize() const { return mapRenderViewSize_; }
  void setMapRenderViewSize(std::shared_ptr<QZImageSize> s) { mapRenderViewSize_ = std::move(s); }
  // How many picture requests the view made.
  int loadsStarted() const { return loadsStarted_; }

  static constexpr const char* kPlaceholderImage = "location_holder";

 private:
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<QZCompositeImageSource> imageDataSource_;
  std::weak_ptr<QZMapRenderViewDelegate> delegate_;
  std::shared_ptr<QZImageSize> mapRenderViewSize_;
  int loadsStarted_ = 0;
};
