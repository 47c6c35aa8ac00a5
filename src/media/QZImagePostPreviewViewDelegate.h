#pragma once
// What the post editor hears of its image strip.
#include <memory>

class QZImagePostPreviewView;

class QZImagePostPreviewViewDelegate {
 public:
  virtual ~QZImagePostPreviewViewDelegate() = default;
  virtual void imagePostPreviewDidTapAtIndex(QZImagePostPreviewView&, unsigned) {}
  virtual void imagePostPreviewDidTapAddedButton(QZImagePostPreviewView&, bool) {}
  // The video panel takes taps only when the delegate has this one.
  virtual bool implementsVideoThumbnailDidTapped() const { return false; }
  virtual void videoThumbnailDidTapped() {}
  virtual void deleteButtonClicked() {}
};
