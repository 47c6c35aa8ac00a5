/*
 * Renders a view's window into an image and blurs images away from the calling thread. The blur
 * first checks both filter names, then works on the global queue and passes its result to the
 * completion on the main queue. The set of missing filter names is shared between that check and
 * the testing setter, so both reach it under its lock.
 */
#include "dazarur_common/Classes/View/UIImage+QZExtension.h"

#include "dazarur_common/Classes/View/QZGaussianBlur.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"
#include "platform/core/Testing.h"
#include "platform/ui/ImageRenderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <mutex>
#include <set>

using namespace platform::ui;

namespace {

struct MissingFilters {
  std::mutex lock;
  std::set<std::string> names;
};

// Made once on first use and never freed, so the reset registered here can keep the bare pointer
// for the life of the process.
MissingFilters& missingFilters() {
  static MissingFilters* m = [] {
    auto* f = new MissingFilters;
    platform::testing::registerSingletonReset("UIImage+QZExtension.filters", [f] {
      std::lock_guard<std::mutex> g(f->lock);
      f->names.clear();
    });
    return f;
  }();
  return *m;
}

// The set holds what is missing, so a name never entered counts as existing.
bool filterExists(const std::string& name) {
  auto& m = missingFilters();
  std::lock_guard<std::mutex> g(m.lock);
  return !m.names.count(name);
}

}  // namespace

namespace UIImage_QZExtension {

// A null view is treated like one in no window and counts as not opaque; the image still has the
// screen's size.
std::shared_ptr<Image> capture(const std::shared_ptr<View>& view) {
  Screen& screen = Screen::mainScreen();
  ImageRenderer r(screen.bounds().size, view && view->isOpaque(), screen.scale());
  if (auto window = view ? view->window() : nullptr) {
    // Pending layout is applied first, so the picture shows current frames and not outdated ones.
    View::runLayoutPass();
    window->layer()->renderInContext(r.context());
  }
  return r.image();
}

void setImageToBlurBlurRadiusCompletionBlock(const std::shared_ptr<Image>& image, float blurRadius,
                                             BlurCompletion completion) {
  // The clamp extends the picture endlessly, so the blur draws no
  // transparency in at the borders; the render cuts it back to the
  // picture's own extent.
  for (const char* name : {kClampFilterName, kBlurFilterName}) {
    // The clamp is checked first, so with both filters missing only the clamp is reported, and the
    // return keeps the completion to a single call.
    if (!filterExists(name)) {
      if (completion) completion(nullptr, errorForNotExistingFilterWithName(name));
      return;
    }
  }
  // The lambda is mutable so that the completion can really be moved on; from a const capture the
  // move would silently copy and leave one copy to be destroyed on the global queue.
  platform::dispatch::globalQueue(platform::dispatch::Priority::Default)
      .async([image, blurRadius, completion = std::move(completion)]() mutable {
        auto blurred = QZGaussianBlur::blurredImage(image, blurRadius);
        // The completion moves on to main, so what it holds is let go there.
        platform::dispatch::mainQueue().async([blurred, completion = std::move(completion)] {
          if (completion) completion(blurred, std::nullopt);
        });
      });
}

platform::Error errorForNotExistingFilterWithName(const std::string& filterName) {
  return platform::Error::make(kErrorDomain, 0, platform::format("The CIFilter named %@ doesn't exist", {filterName}));
}

}  // namespace UIImage_QZExtension

namespace UIImage_QZExtension_testing {

void setFilterAvailable(const std::string& filterName, bool available) {
  auto& m = missingFilters();
  std::lock_guard<std::mutex> g(m.lock);
  if (available) m.names.erase(filterName);
  else m.names.insert(filterName);
}

}  // namespace UIImage_QZExtension_testing
