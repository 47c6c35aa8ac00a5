#pragma once
// What the photo grid hands back to the album list.
#include "platform/media/PhotoLibrary.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAssetCollectionViewController;

class QZAssetCollectionViewControllerDelegate {
 public:
  virtual ~QZAssetCollectionViewControllerDelegate() = default;
  // Single selection: the tapped photo, or the one just taken. On main.
  virtual void assetCollectionViewControllerDidFinishPickingAsset(QZAssetCollectionViewController& controller,
                                                                  std::shared_ptr<platform::media::Asset> asset) = 0;
  // Multiple selection: the picks in picking order. On a background queue,
  // so the full-screen pictures are read off main.
  virtual void assetCollectionViewControllerDidFinishPickingAssets(
      QZAssetCollectionViewController& controller, std::vector<std::shared_ptr<platform::media::Asset>> assets) = 0;
  virtual void assetCollectionViewControllerDidCancel(QZAssetCollectionViewController& controller) = 0;
  virtual std::optional<std::string> descriptionForSelectingAllAssets(QZAssetCollectionViewController&) = 0;
  virtual std::optional<std::string> descriptionForDeselectingAllAssets(QZAssetCollectionViewController&) = 0;
  virtual std::optional<std::string> assetCollectionViewControllerDescriptionForNumberOfPhotos(
      QZAssetCollectionViewController&, unsigned count) = 0;
};
