/*
 * Holds a mutable width and height pair and hands out named default sizes through shared pointers.
 * The factories with a size or two numbers make a new object at each call, whereas a default may
 * be held by several callers at once.
 */
#pragma once
// A width and height in points, and the shared display sizes pictures are
// requested and drawn at.
#include <memory>

class QZImageSize {
 public:
  struct Size {
    float width = 0, height = 0;
  };

  // Both sides are zero until set.
  static std::shared_ptr<QZImageSize> init() { return std::make_shared<QZImageSize>(); }
  static std::shared_ptr<QZImageSize> initWithSize(Size size);
  static std::shared_ptr<QZImageSize> initWithWidthHeight(float width, float height);
  static std::shared_ptr<QZImageSize> imageSize(Size size) { return initWithSize(size); }
  static std::shared_ptr<QZImageSize> imageSizeWithWidthHeight(float w, float h) { return initWithWidthHeight(w, h); }

  Size size() const { return size_; }
  // The setters change the object in place, so a change to a shared default reaches its other
  // holders; make a separate size first. Negative or zero values are accepted unchanged.
  void setSize(Size s) { size_ = s; }
  float width() const { return size_.width; }
  float height() const { return size_.height; }
  void setWidth(float w) { size_.width = w; }
  void setHeight(float h) { size_.height = h; }

  // Each fixed at its first call, by the screen's scale then.
  static std::shared_ptr<QZImageSize> defaultUserAvatarSize();
  static std::shared_ptr<QZImageSize> defaultUserProfileImageSize();
  static std::shared_ptr<QZImageSize> defaultGroupAvatarSize();
  static std::shared_ptr<QZImageSize> defaultPreviewImageSize();
  static std::shared_ptr<QZImageSize> defaultOriginViewImageSize();
  static std::shared_ptr<QZImageSize> defaultMiddleImageSize();
  static std::shared_ptr<QZImageSize> defaultThumbnailImageSize();
  static std::shared_ptr<QZImageSize> defaultDMThreadAvatarSize();
  static std::shared_ptr<QZImageSize> defaultMapRenderImageSize();
  static std::shared_ptr<QZImageSize> defaultGifImageSize();
  static std::shared_ptr<QZImageSize> defaultCommunityImageSize();

 private:
  Size size_;
};
