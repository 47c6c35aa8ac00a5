/*
 * Builds size objects and the shared defaults. The defaults made by the macro choose between a
 * high and a low pair of numbers by the screen's scale; the original-view size has no real limit,
 * and the GIF size follows the screen's bounds.
 */
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"

#include "lorvist_common/tool/ResettableShared.h"
#include "platform/ui/Screen.h"

#include <limits>

namespace {
// The added 0.01 lets a scale slightly below 2 through: 1.995 gives 2.005 and counts as high,
// while 1.0 does not.
bool isHighResolution() { return platform::ui::Screen::mainScreen().scale() + 0.01 > 2.0; }

std::shared_ptr<QZImageSize> byResolution(float high, float highH, float low, float lowH) {
  return isHighResolution() ? QZImageSize::initWithWidthHeight(high, highH) : QZImageSize::initWithWidthHeight(low, lowH);
}
}  // namespace

std::shared_ptr<QZImageSize> QZImageSize::initWithSize(Size size) {
  auto s = std::make_shared<QZImageSize>();
  s->size_ = size;
  return s;
}

std::shared_ptr<QZImageSize> QZImageSize::initWithWidthHeight(float width, float height) {
  return initWithSize({width, height});
}

// Each expansion has its own static holder, and the stringized name gives that holder a distinct
// label.
#define QZ_DEFAULT_SIZE(name, hw, hh, lw, lh)                          \
  std::shared_ptr<QZImageSize> QZImageSize::name() {                   \
    static ResettableShared<QZImageSize> shared("QZImageSize." #name); \
    return shared.get([] { return byResolution(hw, hh, lw, lh); });   \
  }

// At scale 2 this gives 76 by 76, at scale 1 it gives 38 by 38.
QZ_DEFAULT_SIZE(defaultUserAvatarSize, 76, 76, 38, 38)
QZ_DEFAULT_SIZE(defaultUserProfileImageSize, 640, 960, 320, 480)
QZ_DEFAULT_SIZE(defaultGroupAvatarSize, 76, 76, 38, 38)
QZ_DEFAULT_SIZE(defaultPreviewImageSize, 640, 960, 320, 480)
QZ_DEFAULT_SIZE(defaultMiddleImageSize, 480, 360, 240, 180)
QZ_DEFAULT_SIZE(defaultThumbnailImageSize, 201, 201, 100, 100)
QZ_DEFAULT_SIZE(defaultDMThreadAvatarSize, 50, 50, 25, 25)
QZ_DEFAULT_SIZE(defaultMapRenderImageSize, 600, 100, 300, 50)
QZ_DEFAULT_SIZE(defaultCommunityImageSize, 80, 80, 40, 40)
#undef QZ_DEFAULT_SIZE

std::shared_ptr<QZImageSize> QZImageSize::defaultOriginViewImageSize() {
  static ResettableShared<QZImageSize> shared("QZImageSize.defaultOriginViewImageSize");
  return shared.get([] {
    // The largest float on both sides means that no picture exceeds this size.
    return initWithWidthHeight(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
  });
}

std::shared_ptr<QZImageSize> QZImageSize::defaultGifImageSize() {
  static ResettableShared<QZImageSize> shared("QZImageSize.defaultGifImageSize");
  return shared.get([] {
    auto bounds = platform::ui::Screen::mainScreen().bounds();
    // A third of each side: bounds of 300 by 600 give 100 by 200, doubled to 200 by 400 on a high
    // resolution screen.
    float w = static_cast<float>(bounds.size.width / 3), h = static_cast<float>(bounds.size.height / 3);
    return isHighResolution() ? initWithWidthHeight(w * 2, h * 2) : initWithWidthHeight(w, h);
  });
}
