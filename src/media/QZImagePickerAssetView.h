#pragma once
// One photo tile of the picker grid: the asset's thumbnail and, in multiple
// selection, the mark over it. A tap asks the row whether the tile may be
// marked; in single selection the tile stays darkened while it is handed
// back.
#include "media/QZImagePickerAssetViewDelegate.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>

class QZImagePickerAssetView : public platform::ui::View {
 public:
  static constexpr const char* kOverlayImageName = "Common.bundle/Images/overlay.png";

  static std::shared_ptr<QZImagePickerAssetView> initWithFrame(const platform::ui::Rect& frame);

  std::weak_ptr<QZImagePickerAssetViewDelegate> delegate;
  bool allowsMultipleSelection = false;
  bool bIsCameraView = false;

  const std::shared_ptr<platform::media::Asset>& asset() const { return asset_; }
  void setAsset(std::shared_ptr<platform::media::Asset> asset);
  bool selected() const;
  void setSelected(bool selected);
  std::shared_ptr<platform::ui::Image> thumbnail() const;
  // The thumbnail darkened by half where it has pixels.
  std::shared_ptr<platform::ui::Image> tintedThumbnail() const;

  const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<platform::ui::ImageView>& overlayImageView() const { return overlayImageView_; }

  void touchesBeganWithEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;
  void touchesEndedWithEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;
  void touchesCancelledWithEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;
  void layoutSubviews() override;

 private:
  void setup();
  std::shared_ptr<platform::media::Asset> asset_;
  // The asset's thumbnail, read once per asset.
  std::shared_ptr<platform::ui::Image> thumbnail_;
  std::shared_ptr<platform::ui::ImageView> imageView_, overlayImageView_;
};
