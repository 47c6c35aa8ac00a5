#pragma once
// What the callers of the module's photo picker hear. Every call is
// optional: the defaults answer as a delegate that does not implement it.
#include "platform/media/ImagePickerController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZImagePickerController;

// A pick is the camera picker's record (PickerInfo): the asset's type and
// URL under its keys, the picture beside them, so callers read both pickers'
// results alike.

class QZImagePickerControllerDelegate {
 public:
  virtual ~QZImagePickerControllerDelegate() = default;
  virtual void imagePickerControllerWillFinishPickingMedia(QZImagePickerController&) {}
  // Whether the delegate takes picks at all: when it does not, nothing is
  // read for them.
  virtual bool respondsToDidFinishPickingMedia() const { return true; }
  // Single selection: one record, at once.
  virtual void imagePickerControllerDidFinishPickingMediaWithInfo(QZImagePickerController&,
                                                                  const platform::media::PickerInfo&) {}
  // Multiple selection: the records in picking order, on a later turn of main.
  virtual void imagePickerControllerDidFinishPickingMediaWithInfo(QZImagePickerController&,
                                                                  const std::vector<platform::media::PickerInfo>&) {}
  virtual void imagePickerControllerDidCancel(QZImagePickerController&) {}
  virtual std::optional<std::string> descriptionForSelectingAllAssets(QZImagePickerController&) { return std::nullopt; }
  virtual std::optional<std::string> descriptionForDeselectingAllAssets(QZImagePickerController&) { return std::nullopt; }
  virtual std::optional<std::string> imagePickerControllerDescriptionForNumberOfPhotos(QZImagePickerController&,
                                                                                         unsigned) {
    return std::nullopt;
  }
};
