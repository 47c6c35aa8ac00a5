#pragma once
// The camera: pictures come from configured frames shown one after another
// at a rate of clock time, and the default video device has a torch that
// only remembers its mode.
#include <memory>
#include <mutex>
#include <vector>

namespace platform::ui {
class Image;
}

namespace platform::media {

class CameraSource {
 public:
  // The frames loop at `fps` from the moment they are set.
  static void setFrames(std::vector<std::shared_ptr<ui::Image>> images, double fps = 15);
  static void setAvailable(bool available);
  static bool isAvailable();
  static double framesPerSecond();
  // The frame of the current clock time; nullptr without frames or camera.
  static std::shared_ptr<ui::Image> currentFrame();
};

// The phone's torch values.
enum class TorchMode { Off = 0, On = 1, Auto = 2 };

// The phone's device positions.
enum class CaptureDevicePosition { Unspecified = 0, Back = 1, Front = 2 };
// The phone's focus modes.
enum class FocusMode { Locked = 0, AutoFocus = 1, ContinuousAutoFocus = 2 };

class CaptureDevice {
 public:
  explicit CaptureDevice(CaptureDevicePosition position = CaptureDevicePosition::Back) : position_(position) {}
  // The back camera; nullptr when there is no camera.
  static std::shared_ptr<CaptureDevice> defaultVideoDevice();
  // The cameras, back first then front (both show the configured frames);
  // empty without a camera.
  static std::vector<std::shared_ptr<CaptureDevice>> videoDevices();

  CaptureDevicePosition position() const { return position_; }
  // Only the back camera has a torch.
  bool isFocusPointOfInterestSupported() const { return true; }
  bool isFocusModeSupported(FocusMode mode) const { return mode != FocusMode::Locked; }
  // Ignored (false) unless locked.
  bool setFocusPointOfInterest(double x, double y);
  bool setFocusMode(FocusMode mode);
  FocusMode focusMode() const;

  bool hasTorch() const;
  // Settings change only between these two.
  bool lockForConfiguration();
  void unlockForConfiguration();
  TorchMode torchMode() const;
  // Ignored (false) unless locked and the device has a torch.
  bool setTorchMode(TorchMode mode);

 private:
  mutable std::mutex mutex_;
  CaptureDevicePosition position_;
  bool locked_ = false;
  TorchMode mode_ = TorchMode::Off;
  FocusMode focus_ = FocusMode::ContinuousAutoFocus;
};

namespace testing {
void setTorchAvailable(bool available);
// Whether a front camera exists beside the back one (it does unless told).
void setFrontCameraAvailable(bool available);
}

}  // namespace platform::media
