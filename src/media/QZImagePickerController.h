#pragma once
// The module's picker of several photos, as the chat asks for it: multiple
// selection between a least and a most number, the picked photos handed to
// the delegate in picking order, each as the system picker's info with the
// picture under its original-image key. It never dismisses itself.
#include "platform/media/AlbumPickerController.h"
#include "platform/media/ImagePickerController.h"

#include <memory>
#include <vector>

class QZImagePickerController;

class QZImagePickerControllerDelegate {
 public:
  virtual ~QZImagePickerControllerDelegate() = default;
  virtual void imagePickerControllerDidFinishPickingMediaWithInfo(
      QZImagePickerController& /*picker*/, const std::vector<platform::media::PickerInfo>& /*info*/) {}
  virtual void imagePickerControllerDidCancel(QZImagePickerController& /*picker*/) {}
};

class QZImagePickerController : public platform::media::AlbumPickerController,
                                public platform::media::AlbumPickerDelegate {
 public:
  static std::shared_ptr<QZImagePickerController> init();

  bool allowsMultipleSelection() const { return true; }
  size_t maximumNumberOfSelection() const { return maximum_; }
  void setMaximumNumberOfSelection(size_t n);
  size_t minimumNumberOfSelection() const { return minimum_; }
  void setMinimumNumberOfSelection(size_t n);
  bool limitsMaximumNumberOfSelection() const { return limitsMaximum_; }
  void setLimitsMaximumNumberOfSelection(bool limits);
  bool limitsMinimumNumberOfSelection() const { return limitsMinimum_; }
  void setLimitsMinimumNumberOfSelection(bool limits);
  std::shared_ptr<QZImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZImagePickerControllerDelegate> d) { delegate_ = std::move(d); }

  void didFinishPickingAssets(platform::media::AlbumPickerController& picker,
                              const std::vector<std::shared_ptr<platform::media::Asset>>& assets) override;
  void didCancel(platform::media::AlbumPickerController& picker) override;

 protected:
  QZImagePickerController() = default;

 private:
  void applyLimits();
  size_t maximum_ = 0, minimum_ = 0;
  bool limitsMaximum_ = false, limitsMinimum_ = false;
  std::weak_ptr<QZImagePickerControllerDelegate> delegate_;
};
