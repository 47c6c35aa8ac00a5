#pragma once
// What the callers of the module's photo picker hear. Every call is
// optional: the defaults answer as a delegate that does not implement it.
#include "platform/ui/Image.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZImagePickerController;

// One picked asset under the camera picker's keys, so callers read both
// pickers' results alike; the picture travels beside the texts.
struct QZMediaInfo {
  static constexpr const char* kMediaTypeKey = "UIImagePickerControllerMediaType";
  static constexpr const char* kOriginalImageKey = "UIImagePickerControllerOriginalImage";
  static constexpr const char* kReferenceURLKey = "UIImagePickerControllerReferenceURL";

  std::string mediaType;
  std::shared_ptr<platform::ui::Image> originalImage;
  std::string referenceURL;
};

class QZImagePickerControllerDelegate {
 public:
  virtual ~QZImagePickerControllerDelegate() = default;
  virtual void imagePickerControllerWillFinishPickingMedia(QZImagePickerController&) {}
  // Whether the delegate takes picks at all: when it does not, nothing is
  // read for them.
  virtual bool respondsToDidFinishPickingMedia() const { return true; }
  // Single selection: one record, at once.
  virtual void imagePickerControllerDidFinishPickingMediaWithInfo(QZImagePickerController&, const QZMediaInfo&) {}
  // Multiple selection: the records in picking order, on a later turn of main.
  virtual void imagePickerControllerDidFinishPickingMediaWithInfos(QZImagePickerController&,
                                                                   const std::vector<QZMediaInfo>&) {}
  virtual void imagePickerControllerDidCancel(QZImagePickerController&) {}
  virtual std::optional<std::string> descriptionForSelectingAllAssets(QZImagePickerController&) { return std::nullopt; }
  virtual std::optional<std::string> descriptionForDeselectingAllAssets(QZImagePickerController&) { return std::nullopt; }
  virtual std::optional<std::string> imagePickerControllerDescriptionForNumberOfPhotos(QZImagePickerController&,
                                                                                         unsigned) {
    return std::nullopt;
  }
};
