#pragma once
// A view that shows a status picture (or its raw bytes); the image loader
// adapter tells it when the download ends, successful or not, and how it
// progresses.
#include "platform/core/Data.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class Image;
}
class QZImageDataSource;
class QZImageSize;
class QZRequestProgressMonitor;

class QZImageSourceLoader {
 public:
  virtual ~QZImageSourceLoader() = default;
  virtual std::shared_ptr<QZImageDataSource> getImageDataSource() = 0;
  virtual std::shared_ptr<platform::ui::Image> defaultPlaceholderImage() = 0;
  virtual std::shared_ptr<QZImageSize> optimalImageSize() = 0;
  virtual void imageSourceLoaderDidFinishLoadCacheKeySucceed(const std::shared_ptr<platform::ui::Image>&,
                                                             const std::string&, bool) {}
  virtual void imageSourceLoaderWithCacheKeyProgressMonitor(const std::string&,
                                                            const std::shared_ptr<QZRequestProgressMonitor>&) {}
  virtual void imageDataSourceLoaderDidFinishLoadCacheKeySucceed(const std::optional<platform::Data>&,
                                                                 const std::string&, bool) {}
  virtual void imageDataSourceLoaderWithCacheKeyProgressMonitor(const std::string&,
                                                                const std::shared_ptr<QZRequestProgressMonitor>&) {}
};
