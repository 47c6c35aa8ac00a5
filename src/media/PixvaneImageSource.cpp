/*
 * Routes the toolkit's picture requests by URL scheme: web pictures go through the shared manager
 * at full size, and everything else goes to the local downloader. The installer makes photo
 * browsers use the toolkit's shared downloader by default.
 */
#include "media/PixvaneImageSource.h"

#include "media/PixvaneManager.h"
#include "platform/core/Text.h"
#include "platform/core/Url.h"
#include "platform/media/PhotoBrowser.h"

void PixvaneImageSource::downloadWithURLOptionsCompletion(const std::string& url, unsigned options,
                                                          Completion completion) {
  auto parsed = platform::URL::URLWithString(url);
  // Lowercased so that "HTTP" matches too; text that does not parse or has no scheme ends up with
  // the local downloader.
  std::string scheme = parsed && parsed->scheme() ? platform::text::lowercase(*parsed->scheme()) : "";
  if (scheme != "http" && scheme != "https") {
    local_.downloadWithURLOptionsCompletion(url, options, std::move(completion));
    return;
  }
  ImageLoadOptions loadOptions = 0;
  if (options & RetryFailed) loadOptions |= ImageLoadRetryFailed;
  if (options & LowPriority) loadOptions |= ImageLoadLowPriority;
  PixvaneManager::sharedManager()->downloadWithURLOptionsProgressCompleted(
      parsed, loadOptions, nullptr,
      [url, completion](ImageLoadImagePtr image, std::optional<platform::Error>, std::optional<platform::URL>,
                        ImageCacheType, bool finished) {
        // The error is dropped here, so a failed load reaches the caller as a null picture with
        // its URL.
        if (finished && completion) completion(image, url);
      });
}

void installPhotoBrowserLoader() {
  platform::media::PhotoBrowser::setDefaultPhotoLoader(
      [](const platform::media::Photo& photo, std::function<void(std::shared_ptr<platform::ui::Image>)> done) {
        // Looked up for each photo, not once at installation, so a downloader set later is used.
        auto downloader = QZImageDownloader::sharedManager();
        if (!downloader) {
          if (done) done(nullptr);
          return;
        }
        downloader->downloadWithURLOptionsCompletion(
            photo.url, QZImageDownloader::RetryFailed,
            [done](std::shared_ptr<platform::ui::Image> image, const std::string&) {
              if (done) done(image);
            });
      });
}
