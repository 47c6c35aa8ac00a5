#pragma once
// What the video recorder tells its driver. The phase calls come on the
// movie-writing queue, progress on main.
#include "platform/core/Error.h"

class QZVideoCaptureManager;

class QZVideoCaptureManagerDelegate {
 public:
  virtual ~QZVideoCaptureManagerDelegate() = default;
  virtual void recordingWillStart() = 0;
  virtual void recordingDidStart() = 0;
  virtual void recordingWillStop() = 0;
  virtual void recordingDidStop() = 0;
  virtual void captureManagerRecordingBegan(QZVideoCaptureManager&) {}
  virtual void captureManagerRecordingFinished(QZVideoCaptureManager&) {}
  virtual void captureManagerCaptureProgress(QZVideoCaptureManager&, float) {}
  virtual void captureManagerDidFailWithError(QZVideoCaptureManager&, const platform::Error&) {}
  virtual void captureManagerDeviceConfigurationChanged(QZVideoCaptureManager&) {}
};
