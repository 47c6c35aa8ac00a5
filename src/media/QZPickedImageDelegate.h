#pragma once
// Who hears that a picked image has been optimised. Main thread.
#include <memory>

class QZPickedImage;

class QZPickedImageDelegate {
 public:
  virtual ~QZPickedImageDelegate() = default;
  virtual void didFinishOptimalPickedImage(const std::shared_ptr<QZPickedImage>&) {}
};
