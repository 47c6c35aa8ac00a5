/*
 * Puts a photo cell into its starting state: clipped, without delegate or user info, showing a
 * placeholder, ring off.
 */
#include "dazarur_common/Classes/Views/QZPhotoTileViewCell.h"

void QZPhotoTileViewCell::setUpWithIdentifier(const std::string& identifier) {
  QZTileViewCell::setUpWithIdentifier(identifier);
  setClipsToBounds(true);
  delegate_.reset();
  imageType_ = kImageTypePlaceholder;
  setUserInfo(nullptr);
  showProgress_ = false;
}
