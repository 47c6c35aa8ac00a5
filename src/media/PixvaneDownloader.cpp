/*
 * Fetches pictures by URL, with one HTTP request or file read serving the askers of the same URL.
 * An ask adds itself to the URL's entry, and the first one gets the work started on the main
 * thread, where requests are built, answered and cancelled. When the work ends, the entry leaves
 * the map together with its askers, so each is answered at most once and a later ask starts
 * afresh. The map, the ids and the start count are guarded by mutex_; callbacks run after it is
 * released, so they may call back in.
 */
#include "media/PixvaneDownloader.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Url.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/NetErrors.h"
#include "platform/net/NetworkQueue.h"
#include "platform/ui/Image.h"

using platform::Data;
using platform::Error;
namespace net = platform::net;

namespace {

Error urlError(int code, const std::string& description) {
  return Error::make(net::kURLErrorDomain, code, description);
}

// The request layer's failure in the phone's URL numbers.
Error urlErrorForRequestFailure(const std::optional<Error>& failure) {
  // A failure without an error object still gets one, because the manager tells a failed download
  // by the error being set.
  if (!failure) return urlError(net::kURLErrorCannotConnectToHost, "download failed");
  switch (failure->code) {
    case net::kRequestTimedOutErrorType: return urlError(net::kURLErrorTimedOut, failure->localizedDescription());
    case net::kRequestCancelledErrorType: return urlError(net::kURLErrorCancelled, failure->localizedDescription());
    case net::kUnableToCreateRequestErrorType: return urlError(net::kURLErrorBadURL, failure->localizedDescription());
    default: return urlError(net::kURLErrorCannotConnectToHost, failure->localizedDescription());
  }
}

// The file a picture of this device is read from: an absolute path (a
// message keeps the file it sends by its path) or a "file:" URL. The HTTP
// engine fetches over the network only.
std::optional<std::string> pixvaneLocalFileOf(const std::string& url) {
  // A bare path is returned letter for letter before any URL parsing, so a "%20" in a file name is
  // not taken for an escape.
  if (url.starts_with("/")) return url;
  auto parsed = platform::URL::URLWithString(url);
  if (parsed && parsed->isFileURL() && parsed->path().starts_with("/")) return parsed->path();
  return std::nullopt;
}

}  // namespace

std::shared_ptr<PixvaneDownloader> PixvaneDownloader::init() { return std::make_shared<PixvaneDownloader>(); }

PixvaneDownloader::~PixvaneDownloader() {
  // Requests are moved out of the entries because the stop may run on main after this object is
  // gone and must own what it touches.
  std::vector<std::shared_ptr<net::HttpRequest>> running;
  for (auto& [url, entry] : entries_)
    if (entry.request) running.push_back(std::move(entry.request));
  // The last holder may be a worker (a file read, a decode, a cache answer);
  // requests and their queue are stopped and let go on main only.
  auto stop = [running = std::move(running), queue = std::move(queue_)] {
    for (auto& r : running) r->clearDelegatesAndCancel();
  };
  if (platform::isMainThread())
    stop();
  else
    platform::dispatch::mainQueue().async(std::move(stop));
}

std::shared_ptr<PixvaneDownloadToken> PixvaneDownloader::downloadImageWithURLOptionsProgressCompleted(
    const std::string& url, unsigned options, Progress progress, Completed completed) {
  auto token = std::make_shared<PixvaneDownloadToken>();
  token->url = url;
  bool first = false;
  {
    std::lock_guard lock(mutex_);
    token->id = nextId_++;
    auto& entry = entries_[url];
    // Only the ask that finds the entry new starts the work. If two asks for one URL come before
    // main has run, the second already sees one asker and just joins; its options are not used.
    first = entry.askers.empty() && !entry.request;
    entry.askers.push_back({token->id, std::move(progress), std::move(completed)});
  }
  if (first) {
    auto self = shared_from_this();
    if (platform::isMainThread())
      startOnMain(url, options);
    else
      platform::dispatch::mainQueue().async([self, url, options] { self->startOnMain(url, options); });
  }
  return token;
}

void PixvaneDownloader::startOnMain(const std::string& url, unsigned options) {
  {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(url);
    // Checked again because main may get here late: a cancel may have removed the entry, or an ask
    // repeated after a cancel may have queued a second start for work that is already running.
    if (it == entries_.end() || it->second.askers.empty() || it->second.request || it->second.reading) return;
    if (auto path = pixvaneLocalFileOf(url)) {
      it->second.reading = true;
      // This only queues the read, so holding the lock is brief; the worker takes the lock itself
      // later.
      readLocalFile(url, *path);
      return;
    }
  }
  if (!queue_) {
    queue_ = net::NetworkQueue::queue();
    queue_->setMaxConcurrentOperationCount(kMaxConcurrentDownloads);
    queue_->go();
  }
  auto request = net::HttpRequest::requestWithURL(url);
  request->setTimeOutSeconds(kDownloadTimeout);
  request->setUseCookiePersistence((options & PixvaneDownloaderHandleCookies) != 0);
  // With both priority flags set the low one wins, as it is applied last: 1 is set, then replaced
  // by -1.
  if (options & PixvaneDownloaderHighPriority) request->setQueuePriority(1);
  if (options & PixvaneDownloaderLowPriority) request->setQueuePriority(-1);
  // The entry owns the request and the request owns these blocks, so a strong reference to the
  // downloader would keep all of them alive in a circle.
  std::weak_ptr<PixvaneDownloader> weak = weak_from_this();
  request->setCompletionBlock([weak, url](const std::shared_ptr<net::HttpRequest>& r) {
    if (auto self = weak.lock()) self->finishOnMain(url, r);
  });
  request->setFailedBlock([weak, url](const std::shared_ptr<net::HttpRequest>& r) {
    if (auto self = weak.lock()) self->failOnMain(url, r);
  });
  // A large picture on a slow line may take longer than the time-out; the
  // low-speed floor still ends a trickle.
  request->setLongTransfer(true);
  // The request is captured as a raw pointer because the block belongs to it; a shared pointer
  // would make the request hold itself.
  request->setBytesReceivedBlock([weak, url, raw = request.get()](long long, long long total) {
    auto self = weak.lock();
    if (!self) return;
    // Listeners are copied under the lock and called after it, since one that cancels its download
    // would otherwise lock the same mutex twice.
    std::vector<Progress> listeners;
    {
      std::lock_guard lock(self->mutex_);
      auto it = self->entries_.find(url);
      if (it == self->entries_.end()) return;
      for (auto& a : it->second.askers)
        if (a.progress) listeners.push_back(a.progress);
    }
    for (auto& p : listeners) p(total, raw->contentLength());
  });
  {
    std::lock_guard lock(mutex_);
    // Filed in the entry before it is queued, so a cancel from here on finds a request to stop.
    entries_[url].request = request;
    ++started_;
  }
  queue_->addOperation(request);
}

// Called with the lock held; the file is read and decoded off the main thread.
void PixvaneDownloader::readLocalFile(const std::string& url, const std::string& path) {
  std::weak_ptr<PixvaneDownloader> weak = weak_from_this();
  platform::dispatch::globalQueue(platform::dispatch::Priority::High).async([weak, url, path] {
    auto self = weak.lock();
    if (!self) return;
    auto data = Data::dataWithContentsOfFile(path);
    auto image = data ? decodedImageWithData(*data) : nullptr;
    // Taken only after the decode, so askers that joined while the file was being read are
    // answered too.
    auto askers = self->takeAskers(url);
    if (!data) {
      auto error = urlError(net::kURLErrorFileDoesNotExist, "the picture's file cannot be read");
      for (auto& a : askers) a.completed(nullptr, std::nullopt, error, true);
    } else if (!image) {
      auto error = urlError(net::kURLErrorCannotDecodeContentData, "the picture's file is no picture");
      for (auto& a : askers) a.completed(nullptr, data, error, true);
    } else {
      for (auto& a : askers) a.completed(image, data, std::nullopt, true);
    }
  });
}

// Removes the entry and hands over its askers in one locked step. Whoever calls this first has
// them all; a later call or cancel for the same entry finds nothing.
std::vector<PixvaneDownloader::Asker> PixvaneDownloader::takeAskers(const std::string& url) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(url);
  if (it == entries_.end()) return {};
  auto askers = std::move(it->second.askers);
  entries_.erase(it);
  return askers;
}

void PixvaneDownloader::finishOnMain(const std::string& url, const std::shared_ptr<net::HttpRequest>& request) {
  auto askers = takeAskers(url);
  // Everyone cancelled, so the decode is spared.
  if (askers.empty()) return;
  int status = request->responseStatusCode();
  // An HTTP error still counts as a completed request, so a 404 arrives here and not in
  // failOnMain.
  if (status < 200 || status > 299) {
    auto error = urlError(net::kURLErrorBadServerResponse, "the picture server answered " + std::to_string(status));
    for (auto& a : askers) a.completed(nullptr, std::nullopt, error, true);
    return;
  }
  Data data = request->responseData();
  // Decoding stays off the main thread.
  platform::dispatch::globalQueue(platform::dispatch::Priority::High).async([askers, data] {
    auto image = decodedImageWithData(data);
    if (!image) {
      auto error = urlError(net::kURLErrorCannotDecodeContentData, "the downloaded bytes are no picture");
      for (auto& a : askers) a.completed(nullptr, data, error, true);
      return;
    }
    for (auto& a : askers) a.completed(image, data, std::nullopt, true);
  });
}

PixvaneDownloader::ImagePtr PixvaneDownloader::decodedImageWithData(const Data& data) {
  if (data.empty()) return nullptr;
  auto image = platform::ui::Image::imageWithData(data, 1);
  // A picture of zero width or height counts as undecodable, so callers need only test for null.
  if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return nullptr;
  return image;
}

void PixvaneDownloader::failOnMain(const std::string& url, const std::shared_ptr<net::HttpRequest>& request) {
  auto askers = takeAskers(url);
  auto error = urlErrorForRequestFailure(request->error());
  for (auto& a : askers) a.completed(nullptr, std::nullopt, error, true);
}

// Ids are unique within the downloader, so this drops one asker even when others wait for the same
// URL. The request is stopped outside the lock and on main, and only when the last asker has gone.
void PixvaneDownloader::cancel(const std::shared_ptr<PixvaneDownloadToken>& token) {
  if (!token) return;
  std::shared_ptr<net::HttpRequest> stop;
  {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(token->url);
    if (it == entries_.end()) return;
    auto& askers = it->second.askers;
    std::erase_if(askers, [&](const Asker& a) { return a.id == token->id; });
    if (!askers.empty()) return;
    stop = it->second.request;
    entries_.erase(it);
  }
  // A file read has no request to stop; it runs to its end without answering the removed asker.
  if (!stop) return;
  if (platform::isMainThread())
    stop->clearDelegatesAndCancel();
  else
    platform::dispatch::mainQueue().async([stop] { stop->clearDelegatesAndCancel(); });
}

// Counts network requests only; pictures read from files do not raise it.
std::size_t PixvaneDownloader::requestsStarted() const {
  std::lock_guard lock(mutex_);
  return started_;
}

// Counts URLs, not askers, including file reads and starts still waiting for main.
std::size_t PixvaneDownloader::downloadsInFlight() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}
