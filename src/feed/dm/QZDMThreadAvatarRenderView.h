#pragma once
// One tile of a thread's composite avatar: a mask view filling the tile
// and the picture filling the mask; a grid tile carries a thin grey rim.
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>

class QZDMThreadAvatarRenderView : public platform::ui::View {
 public:
  static std::shared_ptr<QZDMThreadAvatarRenderView> initWithFrame(const platform::ui::Rect& frame);

  void changeAvatarIsDefaultIsCompositeMode(const std::shared_ptr<platform::ui::Image>& image, bool isDefault,
                                            bool compositeMode);
  void changeMaskLayerAppearance(bool compositeMode);
  void layoutAvatarLayer();
  void layoutSubviews() override;

  const std::shared_ptr<platform::ui::View>& maskView() const { return maskView_; }
  const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }

 private:
  std::shared_ptr<platform::ui::View> maskView_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
};
