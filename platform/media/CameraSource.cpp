/*
 * Plays a configured list of images as the camera's picture and hands out the capture devices. One
 * process-wide state holds the frames, the rate and what hardware exists, while each device keeps
 * its own lock flag, torch and focus modes under its own mutex. No thread steps through the
 * frames: currentFrame() works out the one due from the time since setFrames(). Device settings
 * are accepted between lockForConfiguration() and unlockForConfiguration().
 */
#include "platform/media/CameraSource.h"

#include "platform/core/Clock.h"
#include "platform/core/Testing.h"
#include "platform/ui/Image.h"
#include "platform/core/Saturating.h"

#include <cmath>

namespace platform::media {
namespace {

struct CameraState {
  std::mutex mutex;
  std::vector<std::shared_ptr<ui::Image>> frames;
  double fps = 15;
  double start = 0;
  bool available = true;
  bool torch = true;
  bool front = true;
  std::shared_ptr<CaptureDevice> device, frontDevice;
};

// A reset drops the shared devices, so the next request makes new ones with default settings,
// while a caller's old pointer stays valid. `start` needs no reset because setFrames() sets it
// along with new frames.
CameraState& state() {
  static CameraState* s = [] {
    platform::testing::registerSingletonReset("platform.media.camera", [] {
      CameraState& c = state();
      std::lock_guard lock(c.mutex);
      c.frames.clear();
      c.fps = 15;
      c.available = true;
      c.torch = true;
      c.front = true;
      c.device.reset();
      c.frontDevice.reset();
    });
    return new CameraState;
  }();
  return *s;
}

}  // namespace

void CameraSource::setFrames(std::vector<std::shared_ptr<ui::Image>> images, double fps) {
  CameraState& s = state();
  std::lock_guard lock(s.mutex);
  s.frames = std::move(images);
  // Zero, negative, infinite and NaN rates fall back to 15.
  s.fps = fps > 0 && std::isfinite(fps) ? fps : 15;
  s.start = Clock::current().monotonic();
}

void CameraSource::setAvailable(bool available) {
  CameraState& s = state();
  std::lock_guard lock(s.mutex);
  s.available = available;
}

bool CameraSource::isAvailable() {
  CameraState& s = state();
  std::lock_guard lock(s.mutex);
  return s.available;
}

double CameraSource::framesPerSecond() {
  CameraState& s = state();
  std::lock_guard lock(s.mutex);
  return s.fps;
}

std::shared_ptr<ui::Image> CameraSource::currentFrame() {
  CameraState& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.available || s.frames.empty()) return nullptr;
  double elapsed = Clock::current().monotonic() - s.start;
  // With 3 frames at 15 a second, 0.5 s gives 7.5, cut to 7, and 7 % 3 shows frame 1. No time
  // passed, or a negative time, gives frame 0.
  auto index = elapsed > 0 ? platform::saturatingCast<size_t>(elapsed * s.fps) : 0;
  return s.frames[index % s.frames.size()];
}

std::shared_ptr<CaptureDevice> CaptureDevice::defaultVideoDevice() {
  CameraState& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.available) return nullptr;
  // Callers share one device, so a lock or torch mode set by one is seen by the others. It
  // outlives a spell without a camera and comes back with its settings.
  if (!s.device) s.device = std::make_shared<CaptureDevice>();
  return s.device;
}

std::vector<std::shared_ptr<CaptureDevice>> CaptureDevice::videoDevices() {
  std::vector<std::shared_ptr<CaptureDevice>> out;
  // Called before the lock below because it takes the same mutex.
  auto back = defaultVideoDevice();
  if (!back) return out;
  out.push_back(back);
  CameraState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.front) {
    if (!s.frontDevice) s.frontDevice = std::make_shared<CaptureDevice>(CaptureDevicePosition::Front);
    out.push_back(s.frontDevice);
  }
  return out;
}

bool CaptureDevice::hasTorch() const {
  if (position_ != CaptureDevicePosition::Back) return false;
  CameraState& s = state();
  std::lock_guard lock(s.mutex);
  return s.torch;
}

bool CaptureDevice::setFocusPointOfInterest(double, double) {
  // The point itself isn't kept; the result only tells whether the device was locked.
  std::lock_guard lock(mutex_);
  return locked_;
}

bool CaptureDevice::setFocusMode(FocusMode mode) {
  std::lock_guard lock(mutex_);
  if (!locked_ || mode == FocusMode::Locked) return false;
  focus_ = mode;
  return true;
}

FocusMode CaptureDevice::focusMode() const {
  std::lock_guard lock(mutex_);
  return focus_;
}

bool CaptureDevice::lockForConfiguration() {
  std::lock_guard lock(mutex_);
  // A flag and not a count: locking twice succeeds, and a single unlock ends both.
  locked_ = true;
  return true;
}

void CaptureDevice::unlockForConfiguration() {
  std::lock_guard lock(mutex_);
  locked_ = false;
}

TorchMode CaptureDevice::torchMode() const {
  std::lock_guard lock(mutex_);
  return mode_;
}

bool CaptureDevice::setTorchMode(TorchMode mode) {
  // Asked before taking `mutex_`, so the camera state's mutex and the device's are not held
  // together.
  if (!hasTorch()) return false;
  std::lock_guard lock(mutex_);
  if (!locked_) return false;
  mode_ = mode;
  return true;
}

namespace testing {
void setTorchAvailable(bool available) {
  CameraState& s = state();
  std::lock_guard lock(s.mutex);
  // A torch that goes away leaves the device's stored mode unchanged; only hasTorch() and
  // setTorchMode() answer differently.
  s.torch = available;
}
void setFrontCameraAvailable(bool available) {
  CameraState& s = state();
  std::lock_guard lock(s.mutex);
  s.front = available;
}
}  // namespace testing

}  // namespace platform::media
