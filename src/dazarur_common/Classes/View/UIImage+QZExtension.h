#pragma once
// Pictures of the whole window a view is in, and the background Gaussian
// blur: set up on the calling thread (a missing filter is reported there at
// once), rendered on a global queue, handed back on the main queue.
#include "platform/core/Error.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace UIImage_QZExtension {

// A picture of the screen's size of the view's window (empty when the view
// is in none). Main thread.
std::shared_ptr<platform::ui::Image> capture(const std::shared_ptr<platform::ui::View>& view);

using BlurCompletion = std::function<void(std::shared_ptr<platform::ui::Image>, std::optional<platform::Error>)>;
// The radius counts in pixels of the bitmap; the result has the source's
// pixel extent at scale 1.
void setImageToBlurBlurRadiusCompletionBlock(const std::shared_ptr<platform::ui::Image>& image, float blurRadius,
                                             BlurCompletion completion);

platform::Error errorForNotExistingFilterWithName(const std::string& filterName);

inline constexpr const char* kErrorDomain = "UIImage+QZExtension";
inline constexpr const char* kClampFilterName = "CIAffineClamp";
inline constexpr const char* kBlurFilterName = "CIGaussianBlur";

}  // namespace UIImage_QZExtension

namespace UIImage_QZExtension_testing {
// Makes a filter unavailable (or available again), as on a system without it.
void setFilterAvailable(const std::string& filterName, bool available);
}  // namespace UIImage_QZExtension_testing
