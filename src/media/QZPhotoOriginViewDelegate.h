#pragma once
// Told of each recognised tap on the full-size picture, with the number of
// taps (1 or 2) of the recogniser that fired.
class QZPhotoOriginView;

class QZPhotoOriginViewDelegate {
 public:
  virtual ~QZPhotoOriginViewDelegate() = default;
  virtual void photoOriginViewDidTapWithCount(QZPhotoOriginView& view, unsigned count) = 0;
};
