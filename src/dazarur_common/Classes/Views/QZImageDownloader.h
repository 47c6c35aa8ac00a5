#pragma once
// The picture downloader as the toolkit's views use it: one call per URL
// with options, answered on the main thread with the picture (nullptr on
// failure) and the URL the answer belongs to. The shared manager is the
// image loader (network URLs through memory, disk and network; local files
// read directly); `setSharedManager` puts another in its place.
#include <functional>
#include <memory>
#include <string>

namespace platform::ui {
class Image;
}

class QZImageDownloader {
 public:
  enum Options : unsigned {
    RetryFailed = 1 << 0,
    LowPriority = 1 << 1,
  };
  using Completion = std::function<void(std::shared_ptr<platform::ui::Image> image, const std::string& url)>;

  virtual ~QZImageDownloader() = default;
  virtual void downloadWithURLOptionsCompletion(const std::string& url, unsigned options, Completion completion) = 0;

  static std::shared_ptr<QZImageDownloader> sharedManager();
  // nullptr puts the image loader back.
  static void setSharedManager(std::shared_ptr<QZImageDownloader> manager);
};

// "file://" URLs and absolute paths from disk, "http(s)" URLs from the
// original pictures of the disk cache; read on a global queue.
class QZLocalImageDownloader : public QZImageDownloader {
 public:
  void downloadWithURLOptionsCompletion(const std::string& url, unsigned options, Completion completion) override;
  // The file a URL is read from, or "" when it names none.
  static std::string localPathForURL(const std::string& url);
};
