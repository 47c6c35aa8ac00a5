/*
 * Shows one picture inside a clipping mask, both stretched to the view's bounds at layout. A
 * change of picture also sets or removes the rim and requests a new layout.
 */
#include "feed/dm/QZDMThreadAvatarRenderView.h"

#include "platform/ui/Image.h"

using namespace platform::ui;

namespace {
const Color kTileRim{227 / 255.0, 228 / 255.0, 229 / 255.0, 1};
}

std::shared_ptr<QZDMThreadAvatarRenderView> QZDMThreadAvatarRenderView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZDMThreadAvatarRenderView>();
  v->setFrame(frame);
  v->maskView_ = View::initWithFrame({0, 0, frame.width(), frame.height()});
  v->maskView_->setClipsToBounds(true);
  v->addSubview(v->maskView_);
  v->imageView_ = ImageView::initWithFrame({0, 0, frame.width(), frame.height()});
  // The picture is a child of the mask, not of the tile, so the mask clips it.
  v->maskView_->addSubview(v->imageView_);
  return v;
}

void QZDMThreadAvatarRenderView::changeAvatarIsDefaultIsCompositeMode(const std::shared_ptr<Image>& image, bool,
                                                                      bool compositeMode) {
  imageView_->setImage(image);
  // This size is temporary: the layout requested below stretches the picture to the tile again.
  imageView_->sizeToFit();
  changeMaskLayerAppearance(compositeMode);
  setNeedsLayout();
}

void QZDMThreadAvatarRenderView::changeMaskLayerAppearance(bool compositeMode) {
  // Layers here take new values at once; there is no implicit animation to turn off.
  if (compositeMode) {
    maskView_->layer()->setBorderWidth(1.0);
    maskView_->layer()->setBorderColor(kTileRim);
  } else {
    // The rim has to be taken off explicitly, as a tile may have been composite before; at width 0
    // the colour left behind does not show.
    maskView_->layer()->setBorderWidth(0);
  }
}

void QZDMThreadAvatarRenderView::layoutAvatarLayer() {
  const Rect b = bounds();
  maskView_->setFrame({0, 0, b.width(), b.height()});
  imageView_->setFrame({0, 0, b.width(), b.height()});
}

void QZDMThreadAvatarRenderView::layoutSubviews() {
  View::layoutSubviews();
  layoutAvatarLayer();
}
