#include "media/QZImagePickerController.h"

#include "platform/core/Log.h"

std::shared_ptr<QZImagePickerController> QZImagePickerController::init() {
  auto picker = std::shared_ptr<QZImagePickerController>(new QZImagePickerController);
  // The picker hears its own grid and speaks to its delegate in the system's terms.
  picker->setPickerDelegate(std::static_pointer_cast<platform::media::AlbumPickerDelegate>(picker));
  picker->setAssetsFilter(platform::media::AssetsFilter::AllPhotos);
  return picker;
}

void QZImagePickerController::applyLimits() {
  AlbumPickerController::setMaximumNumberOfSelection(limitsMaximum_ ? maximum_ : 0);
  AlbumPickerController::setMinimumNumberOfSelection(limitsMinimum_ ? minimum_ : 0);
}

void QZImagePickerController::setMaximumNumberOfSelection(size_t n) {
  maximum_ = n;
  applyLimits();
}

void QZImagePickerController::setMinimumNumberOfSelection(size_t n) {
  minimum_ = n;
  applyLimits();
}

void QZImagePickerController::setLimitsMaximumNumberOfSelection(bool limits) {
  limitsMaximum_ = limits;
  applyLimits();
}

void QZImagePickerController::setLimitsMinimumNumberOfSelection(bool limits) {
  limitsMinimum_ = limits;
  applyLimits();
}

void QZImagePickerController::didFinishPickingAssets(platform::media::AlbumPickerController&,
                                                     const std::vector<std::shared_ptr<platform::media::Asset>>& assets) {
  std::vector<platform::media::PickerInfo> infos;
  for (const auto& asset : assets) {
    platform::media::PickerInfo info;
    info.info[platform::media::kPickerMediaType] = platform::media::kMediaTypeImage;
    info.info[platform::media::kPickerReferenceURL] = asset->url();
    info.originalImage = asset->fullResolutionImage();
    if (!info.originalImage) {
      platform::log::warning("QZImagePickerController", "a picked photo does not decode");
      continue;
    }
    infos.push_back(std::move(info));
  }
  if (auto d = delegate()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, infos);
}

void QZImagePickerController::didCancel(platform::media::AlbumPickerController&) {
  if (auto d = delegate()) d->imagePickerControllerDidCancel(*this);
}
