#pragma once
// The image loader's downloader: one HTTP request per URL however many
// askers wait for it, the answer decoded off the main thread (animated
// frames kept) and handed to every asker on the decoding thread. A status
// outside 2xx or bytes that do not decode are a failure. A picture of this
// device (an absolute path or a "file:" URL) is read from its file instead.
#include "platform/core/Data.h"
#include "platform/core/Error.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class Image;
}
namespace platform::net {
class HttpRequest;
class NetworkQueue;
}

enum PixvaneDownloaderOptions : unsigned {
  PixvaneDownloaderLowPriority = 1 << 0,
  PixvaneDownloaderProgressiveDownload = 1 << 1,
  PixvaneDownloaderUseNSURLCache = 1 << 2,
  PixvaneDownloaderIgnoreCachedResponse = 1 << 3,
  PixvaneDownloaderContinueInBackground = 1 << 4,
  PixvaneDownloaderHandleCookies = 1 << 5,
  PixvaneDownloaderHighPriority = 1 << 7,
};

// Identifies one asker of a download, for cancelling it alone.
struct PixvaneDownloadToken {
  std::string url;
  uint64_t id = 0;
};

class PixvaneDownloader : public std::enable_shared_from_this<PixvaneDownloader> {
 public:
  using ImagePtr = std::shared_ptr<platform::ui::Image>;
  using Progress = std::function<void(long long received, long long expected)>;
  using Completed = std::function<void(ImagePtr image, std::optional<platform::Data> data,
                                       std::optional<platform::Error> error, bool finished)>;

  static constexpr int kMaxConcurrentDownloads = 6;
  static constexpr double kDownloadTimeout = 15;

  static std::shared_ptr<PixvaneDownloader> init();
  ~PixvaneDownloader();

  // Any thread. `completed` is mandatory; it runs once, on the decoding
  // thread (on main for transport failures).
  std::shared_ptr<PixvaneDownloadToken> downloadImageWithURLOptionsProgressCompleted(const std::string& url,
                                                                                     unsigned options,
                                                                                     Progress progress,
                                                                                     Completed completed);
  // The asker is forgotten; the request stops when no asker is left.
  void cancel(const std::shared_ptr<PixvaneDownloadToken>& token);

  // The picture of downloaded bytes: nothing for bytes that do not decode
  // or a picture without pixels. Frames of an animation are kept.
  static ImagePtr decodedImageWithData(const platform::Data& data);

  // Requests made so far (each URL once while it is in flight).
  std::size_t requestsStarted() const;
  std::size_t downloadsInFlight() const;

  PixvaneDownloader() = default;

 private:
  struct Asker {
    uint64_t id;
    Progress progress;
    Completed completed;
  };
  struct Entry {
    std::vector<Asker> askers;
    std::shared_ptr<platform::net::HttpRequest> request;
    bool reading = false;  // a picture of this device, being read from its file
    bool cancelled = false;
  };

  void startOnMain(const std::string& url, unsigned options);
  void readLocalFile(const std::string& url, const std::string& path);
  void finishOnMain(const std::string& url, const std::shared_ptr<platform::net::HttpRequest>& request);
  void failOnMain(const std::string& url, const std::shared_ptr<platform::net::HttpRequest>& request);
  std::vector<Asker> takeAskers(const std::string& url);

  mutable std::mutex mutex_;
  std::map<std::string, Entry> entries_;
  uint64_t nextId_ = 1;
  std::size_t started_ = 0;
  std::shared_ptr<platform::net::NetworkQueue> queue_;  // main thread only
};
