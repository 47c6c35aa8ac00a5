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

class CaptureDevice {
 public:
  // The back camera; nullptr when there is no camera.
  static std::shared_ptr<CaptureDevice> defaultVideoDevice();

  bool hasTorch() const;
  // Settings change only between these two.
  bool lockForConfiguration();
  void unlockForConfiguration();
  TorchMode torchMode() const;
  // Ignored (false) unless locked and the device has a torch.
  bool setTorchMode(TorchMode mode);

 private:
  mutable std::mutex mutex_;
  bool locked_ = false;
  TorchMode mode_ = TorchMode::Off;
};

namespace testing {
void setTorchAvailable(bool available);
}

}  // namespace platform::media
