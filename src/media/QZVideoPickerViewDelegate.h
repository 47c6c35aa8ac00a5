#pragma once
// The outcome of the recording screen: YES to use the clip, NO when the
// user left; the path is always the screen's video path.
#include <string>

class QZVideoPickerViewDelegate {
 public:
  virtual ~QZVideoPickerViewDelegate() = default;
  virtual void videoCaptureFinishedFilePath(bool used, const std::string& path) = 0;
};
