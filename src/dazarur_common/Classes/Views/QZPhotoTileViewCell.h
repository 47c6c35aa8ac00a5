#pragma once
// The base of the photo pages of a tile view: a delegate, the kind of
// picture shown and a switch for the progress ring.
//
// Kinds (`imageType`): 1 placeholder (also after reuse), 2 the clear image
// (zoomable, the delegate is told), 3 a preview, 4 an intermediate image
// (zoomable); any other value behaves as 3. The ring shows with kinds 1 and
// 4 when `showProgress` is set.
#include "dazarur_common/Classes/Views/QZTileViewCell.h"
#include "platform/ui/Image.h"

#include <memory>

class QZPhotoTileViewCell;

class QZPhotoTileViewCellDelegate {
 public:
  virtual ~QZPhotoTileViewCellDelegate() = default;
  // The cell starts showing a clear image.
  virtual void displayRealImageInPhotoTileViewCell(QZPhotoTileViewCell&) {}
  // A single tap, reported 0.3 s after it when no second tap followed.
  virtual void didTapInPhotoTileViewCell(QZPhotoTileViewCell&) {}
};

class QZPhotoTileViewCell : public QZTileViewCell {
 public:
  enum ImageType { kImageTypePlaceholder = 1, kImageTypeReal = 2, kImageTypePreview = 3, kImageTypeIntermediate = 4 };

  static std::shared_ptr<QZPhotoTileViewCell> initWithIdentifier(const std::string& identifier) {
    return make<QZPhotoTileViewCell>(identifier);
  }

  std::shared_ptr<QZPhotoTileViewCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZPhotoTileViewCellDelegate> d) { delegate_ = std::move(d); }
  int imageType() const { return imageType_; }
  bool showProgress() const { return showProgress_; }
  void setShowProgress(bool show) { showProgress_ = show; }

  // Nothing here; subclasses show the picture.
  virtual void displayImageImageType(std::shared_ptr<platform::ui::Image> /*image*/, int /*type*/) {}

 protected:
  void setUpWithIdentifier(const std::string& identifier) override;
  void setImageType(int type) { imageType_ = type; }

 private:
  std::weak_ptr<QZPhotoTileViewCellDelegate> delegate_;
  int imageType_ = kImageTypePlaceholder;
  bool showProgress_ = false;
};
