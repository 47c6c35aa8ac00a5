/*
 * Turns a request's settings into a TransferSpec, hands it to the network engine and reports the
 * outcome. An asynchronous start goes through begin and buildSpec to submit; the engine's events
 * hop to the main queue, where handleEvent updates the fields and ends in finishOnce or failOnce.
 * Both of those report first and then call settle, which tells the queue and drops the request
 * from the in-flight set. A synchronous start builds the same spec but waits on its own thread and
 * leaves the outcome in the fields, calling no delegate, block or queue. A request runs once: it
 * leaves Ready at its start and does not return there.
 */
#include "platform/net/HttpRequest.h"

#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/Testing.h"
#include "platform/core/Text.h"
#include "platform/core/Encoding.h"
#include "platform/core/Url.h"
#include "platform/net/Engine.h"
#include "platform/net/Gzip.h"
#include "platform/net/Multipart.h"
#include "platform/net/NetworkQueue.h"

#include <condition_variable>
#include <mutex>
#include <set>

namespace platform::net {
namespace {

constexpr const char* kHttpRequestTag = "net";

// Running requests are kept here until reported, so a caller dropping its
// pointer does not stop one (main thread only).
std::set<std::shared_ptr<HttpRequest>>& inFlight() {
  // Allocated once and never freed, so the set still exists while other static objects are
  // destroyed at exit.
  static auto* set = new std::set<std::shared_ptr<HttpRequest>>;
  return *set;
}

// The in-flight set has no lock, and neither do the fields of an asynchronous request; keeping
// starts, cancels and events on the main thread is what orders them.
void requireMain(const char* what) {
  if (!dispatch::isMainThread()) log::fatal(kHttpRequestTag, std::string(what) + " called off the main thread");
}

// The whole body in memory (for gzip, which needs it whole).
std::optional<Data> materialize(detail::BodySource& body) {
  // Reads in 64 KiB pieces until the source returns 0. A negative count means a read error and
  // gives nothing, with the source left where it stopped; after success it is rewound and can be
  // read again.
  Data out;
  std::vector<char> buffer(65536);
  for (;;) {
    long long n = body.read(buffer.data(), buffer.size());
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    out.append(buffer.data(), static_cast<size_t>(n));
  }
  body.rewind();
  return out;
}

[[maybe_unused]] const bool httpRequestRegistered = [] {
  platform::testing::registerSingletonReset("platform.net.requests", [] {
    // Whatever a previous test left running is dropped without reports.
    auto left = inFlight();
    // The loop walks a copy because cancelling a running request erases it from the live set
    // through settle, which would invalidate the iterator.
    for (auto& r : left) r->clearDelegatesAndCancel();
    inFlight().clear();
    detail::setExtraCertificateAuthorityFile("");
  });
  return true;
}();

}  // namespace

HttpRequest::HttpRequest(std::string url) : url_(std::move(url)) {}
// A transfer still attached here has nobody left to report to, so the engine is told to drop it.
// Ended transfers were detached earlier.
HttpRequest::~HttpRequest() {
  if (transfer_) detail::cancel(transfer_);
}

// Starting, cancelling and reporting all call shared_from_this, so a request has to be owned by a
// shared_ptr from the beginning.
std::shared_ptr<HttpRequest> HttpRequest::requestWithURL(const std::string& url) {
  return std::shared_ptr<HttpRequest>(new HttpRequest(url));
}

// Keeps one entry per name, whatever its case. Setting "accept" after "Accept" replaces the value
// but keeps the first spelling and position.
void HttpRequest::addRequestHeader(const std::string& name, const std::string& value) {
  for (auto& [k, v] : requestHeaders_) {
    if (equalsIgnoringCase(k, name)) {
      v = value;
      return;
    }
  }
  requestHeaders_.emplace_back(name, value);
}

// Even empty data makes the body exist, which turns the default method into POST. buildSpec uses
// this body only when there are no file parts and no post values.
void HttpRequest::appendPostData(const Data& data) {
  if (!postBody_) postBody_ = Data();
  postBody_->append(data);
}

// Removes every pair with exactly this key, then appends, so a replaced key moves to the end of
// the body. The add variant keeps duplicates.
void HttpRequest::setPostValueForKey(const Value& value, const std::string& key) {
  std::erase_if(postValues_, [&](const auto& p) { return p.first == key; });
  addPostValueForKey(value, key);
}

void HttpRequest::addPostValueForKey(const Value& value, const std::string& key) {
  postValues_.emplace_back(key, textOf(value));
}

void HttpRequest::setFileForKey(const std::string& path, const std::string& fileName, const std::string& contentType,
                                const std::string& key) {
  std::erase_if(files_, [&](const FilePart& f) { return f.key == key; });
  addFileForKey(path, fileName, contentType, key);
}

void HttpRequest::addFileForKey(const std::string& path, const std::string& fileName, const std::string& contentType,
                                const std::string& key) {
  // The empty data field marks a part read from disk. The path is not checked until buildSpec
  // runs, so the file must exist by then.
  files_.push_back({key, path, fileName.empty() ? path::lastComponent(path) : fileName, contentType, std::nullopt});
}

void HttpRequest::setDataForKey(const Data& data, const std::string& fileName, const std::string& contentType,
                                const std::string& key) {
  std::erase_if(files_, [&](const FilePart& f) { return f.key == key; });
  addDataForKey(data, fileName, contentType, key);
}

void HttpRequest::addDataForKey(const Data& data, const std::string& fileName, const std::string& contentType,
                                const std::string& key) {
  files_.push_back({key, {}, fileName.empty() ? std::string("file") : fileName, contentType, data});
}

// Without an explicit path, "/a/b.zip" downloads to "/a/b.zip.download". buildSpec looks at this
// same path for a partial file to resume, so the name must stay the same between attempts.
std::string HttpRequest::temporaryFileDownloadPath() const {
  if (!downloadTemp_.empty()) return downloadTemp_;
  if (downloadDestination_.empty()) return {};
  return downloadDestination_ + ".download";
}

// A long transfer is exempt from the limit on the whole exchange, though not from the stall
// limits. Parts given as data count too, since they share `files_` with the ones on disk.
bool HttpRequest::isLongTransfer() const {
  return longTransfer_ || !downloadDestination_.empty() || !files_.empty();
}

// Fills `spec`, or sets `error` and returns false. Header checks come before any disk access. The
// steps then depend on each other: the body is chosen, perhaps compressed, and only then are the
// method and the posted length known.
bool HttpRequest::buildSpec(detail::TransferSpec& spec, Error& error) {
  if (!URL::URLWithString(url_)) {
    error = requestError(kUnableToCreateRequestErrorType, "Unable to create request (bad url?)");
    return false;
  }
  for (const auto& [name, value] : requestHeaders_) {
    if (auto fault = detail::headerFault(name, value)) {
      log::warning(kHttpRequestTag, "a request was refused: " + *fault);
      error = requestError(kInternalErrorWhileBuildingRequestType, *fault);
      return false;
    }
  }
  for (const FilePart& f : files_) {
    // A part's content type is caller text like any header value, so it gets the same check for
    // line breaks and NUL.
    if (auto fault = detail::headerFault("Content-Type", f.contentType)) {
      error = requestError(kInternalErrorWhileBuildingRequestType, *fault);
      return false;
    }
  }
  spec.url = url_;
  spec.headers = requestHeaders_;
  // Zero or a negative number means "not set" here, giving 10 seconds; the response limit below
  // falls back to its default in the same way.
  spec.timeout = timeOutSeconds_ > 0 ? timeOutSeconds_ : 10;
  spec.longTransfer = isLongTransfer();
  spec.maxResponseBytes = maxResponseLength_ > 0 ? maxResponseLength_ : kDefaultMaxResponseLength;
  spec.retriesOnTimeout = retries_;
  spec.acceptCompressed = allowCompressedResponse_;
  spec.persistent = persistent_;
  spec.useCookies = useCookies_;
  auto setHeader = [&](const std::string& name, const std::string& value) {
    for (auto& [k, v] : spec.headers)
      if (equalsIgnoringCase(k, name)) return;  // the caller's own header wins
    spec.headers.emplace_back(name, value);
  };

  // One file part is enough to force multipart, whatever the post format. The multipart format
  // alone, without values or files, produces no such body and falls through to the raw one.
  bool multipart = !files_.empty() || (postFormat_ == PostFormat::Multipart && !postValues_.empty());
  if (multipart) {
    std::vector<MultipartPart> parts;
    for (const auto& [k, v] : postValues_) parts.push_back({k, std::nullopt, {}, v, {}, 0});
    for (const FilePart& f : files_) {
      MultipartPart part{f.key, f.fileName, f.contentType.empty() ? "application/octet-stream" : f.contentType, {}, {}, 0};
      if (f.data) {
        part.bytes = f.data->toString();
      } else {
        auto attributes = FileManager::attributesOfItemAtPath(f.path);
        // A missing path or a directory fails the request here, before anything is sent. The size
        // read now goes into the segment list along with the path.
        if (!attributes || attributes->type != FileType::Regular) {
          error = requestError(kInternalErrorWhileBuildingRequestType, "No file exists at " + f.path);
          return false;
        }
        part.filePath = f.path;
        part.fileSize = static_cast<long long>(attributes->size);
      }
      parts.push_back(std::move(part));
    }
    std::string boundary = makeMultipartBoundary();
    spec.body = detail::segmentedBody(multipartSegments(parts, boundary));
    setHeader("Content-Type", multipartContentType(boundary));
  } else if (!postValues_.empty()) {
    // Pairs keep their insertion order: a=1 and then b=2 give "a=1&b=2". Repeated keys are sent
    // repeatedly.
    std::string form;
    for (const auto& [k, v] : postValues_) {
      if (!form.empty()) form += '&';
      form += text::percentEncode(k, text::kQueryValueAllowed) + "=" + text::percentEncode(v, text::kQueryValueAllowed);
    }
    spec.body = detail::memoryBody(Data::fromString(form));
    setHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
  } else if (postBody_) {
    spec.body = detail::memoryBody(*postBody_);
  }

  // Compression needs the whole body, so streamed files are loaded into memory here and replaced
  // by one packed block. A read error and a zlib failure both end in the same compression error.
  if (spec.body && compressBody_) {
    auto whole = materialize(*spec.body);
    auto packed = whole ? gzipCompress(*whole) : std::nullopt;
    if (!packed) {
      error = requestError(kCompressionError, "Failed to compress the request body");
      return false;
    }
    spec.body = detail::memoryBody(std::move(*packed));
    setHeader("Content-Encoding", "gzip");
  }
  // Decided after the body: an explicit method wins, otherwise a body means POST and none means
  // GET. The length below is likewise that of the final body, after compression.
  spec.method = methodSet_ ? method_ : (spec.body ? "POST" : "GET");
  postLength_ = spec.body ? spec.body->length() : 0;

  if (!downloadDestination_.empty()) {
    spec.downloadDestination = downloadDestination_;
    spec.downloadTemp = temporaryFileDownloadPath();
    FileManager::createDirectoryAtPath(path::parent(spec.downloadTemp));
    auto attributes = FileManager::attributesOfItemAtPath(spec.downloadTemp);
    // An explicitly expected offset takes precedence over the partial file and adds no Range
    // header here.
    if (expectedResumeOffset_ >= 0) {
      spec.resumeOffset = expectedResumeOffset_;
    } else if (allowResume_ && attributes && attributes->size > 0) {
      // A partial file of 4096 bytes asks for "bytes=4096-", and the engine then accepts a 206
      // only if it starts at 4096. An empty partial file is treated as no file, and the download
      // starts from the beginning.
      spec.resumeOffset = static_cast<long long>(attributes->size);
      spec.headers.emplace_back("Range", "bytes=" + std::to_string(spec.resumeOffset) + "-");
    }
  }
  return true;
}

void HttpRequest::startAsynchronous() {
  requireMain("HttpRequest::startAsynchronous");
  begin(false);
}

void HttpRequest::begin(bool synchronous) {
  if (state_ != State::Ready) {
    log::warning(kHttpRequestTag, "a request was started twice; the second start is ignored");
    return;
  }
  // Marked running and held in flight before the spec is built, so that a build failure ends
  // through failOnce and settle like any other.
  state_ = State::Running;
  auto self = shared_from_this();
  inFlight().insert(self);

  detail::TransferSpec spec;
  Error error;
  if (!buildSpec(spec, error)) {
    // Reported on the next turn, like every other report.
    dispatch::mainQueue().async([self, error] {
      // A cancel may get in before this turn and has then already reported the failure; the state
      // check prevents a second report.
      if (self->state_ == State::Running) self->failOnce(error);
    });
    return;
  }
  // Queued before submit, which puts the started report ahead of the transfer's first event. A
  // request whose spec could not be built gets no started report.
  dispatch::mainQueue().async([self] {
    if (self->state_ != State::Running || self->reportsCleared_) return;
    if (auto d = self->delegate_.lock()) d->requestStarted(self);
    if (self->startedBlock_) self->startedBlock_(self);
    if (self->queue_) self->queue_->requestStarted(self);
  });
  std::weak_ptr<HttpRequest> weak = self;
  // The sink runs on the network thread and only forwards to the main queue. It holds a weak
  // pointer, leaving the in-flight set to keep the request alive; a strong one would form a cycle
  // through `transfer_`.
  transfer_ = detail::submit(std::move(spec), [weak](std::vector<detail::TransferEvent> events) {
    dispatch::mainQueue().async([weak, events = std::move(events)]() mutable {
      // Locked afresh for each event, because a callback for one event may release the last owner
      // before the next.
      for (auto& event : events)
        if (auto r = weak.lock()) r->handleEvent(event);
    });
  });
}

// Blocks the calling thread until the exchange ends; the result is read from the state, error and
// response fields. The request never enters the in-flight set.
void HttpRequest::startSynchronous() {
  if (dispatch::isMainThread()) log::fatal(kHttpRequestTag, "startSynchronous on the main thread would block it");
  if (state_ != State::Ready) return;
  state_ = State::Running;
  detail::TransferSpec spec;
  Error error;
  if (!buildSpec(spec, error)) {
    error_ = error;
    state_ = State::Failed;
    return;
  }
  std::mutex m;
  std::condition_variable cv;
  std::vector<detail::TransferEvent> events;
  bool done = false;
  // The sink captures this function's locals by reference. That holds only because the wait below
  // lasts until Finished or Failed, the last event the engine sends.
  transfer_ = detail::submit(std::move(spec), [&](std::vector<detail::TransferEvent> batch) {
    std::lock_guard lock(m);
    for (auto& e : batch) {
      bool last = e.kind == detail::TransferEvent::Kind::Finished || e.kind == detail::TransferEvent::Kind::Failed;
      events.push_back(std::move(e));
      if (last) done = true;
    }
    // Notified with the lock still held, since the waiter could otherwise wake, return and destroy
    // `cv` during the call.
    if (done) cv.notify_one();
  });
  std::unique_lock lock(m);
  cv.wait(lock, [&] { return done; });
  transfer_.reset();
  for (auto& e : events) {
    switch (e.kind) {
      case detail::TransferEvent::Kind::Headers:
        // Only the length is taken here. Status and headers are set from Finished, so a
        // synchronous request that fails after its headers keeps neither.
        contentLength_ = e.contentLength;
        break;
      case detail::TransferEvent::Kind::Progress:
        totalBytesSent_ += e.sentDelta;
        totalBytesRead_ += e.receivedDelta;
        break;
      case detail::TransferEvent::Kind::Finished:
        status_ = e.status;
        responseHeaders_ = std::move(e.headers);
        responseData_ = std::move(e.body);
        state_ = State::Finished;
        break;
      case detail::TransferEvent::Kind::Failed:
        error_ = requestError(e.errorCode, e.errorMessage);
        state_ = State::Failed;
        break;
    }
  }
}

// Runs on the main thread. Fields are updated before the `reportsCleared_` check, so they stay
// right even when nobody is told. `self` keeps the request alive while callbacks drop their own
// references.
void HttpRequest::handleEvent(detail::TransferEvent& e) {
  if (state_ != State::Running) return;  // cancelled meanwhile
  auto self = shared_from_this();
  switch (e.kind) {
    case detail::TransferEvent::Kind::Headers:
      status_ = e.status;
      responseHeaders_ = e.headers;
      contentLength_ = e.contentLength;
      if (reportsCleared_) return;
      if (auto d = delegate_.lock()) d->requestDidReceiveResponseHeaders(self, responseHeaders_);
      if (headersBlock_) headersBlock_(responseHeaders_);
      if (queue_) queue_->requestDidReceiveResponseHeaders(self, responseHeaders_);
      return;
    case detail::TransferEvent::Kind::Progress:
      // Events carry differences and callers also get running totals: deltas of 100 and 50 are
      // reported with totals of 100 and 150. A side that did not move gets no call.
      totalBytesSent_ += e.sentDelta;
      totalBytesRead_ += e.receivedDelta;
      if (reportsCleared_) return;
      if (e.sentDelta && sentBlock_) sentBlock_(e.sentDelta, totalBytesSent_);
      if (e.receivedDelta && receivedBlock_) receivedBlock_(e.receivedDelta, totalBytesRead_);
      return;
    case detail::TransferEvent::Kind::Finished:
      status_ = e.status;
      responseHeaders_ = std::move(e.headers);
      responseData_ = std::move(e.body);
      // Detached before the reports, as the ended transfer no longer needs cancelling by the
      // destructor.
      transfer_.reset();
      finishOnce();
      return;
    case detail::TransferEvent::Kind::Failed:
      transfer_.reset();
      failOnce(requestError(e.errorCode, e.errorMessage));
      return;
  }
}

// The state is final before any report goes out, so callbacks see the finished request. settle
// runs even when reports were cleared, because the queue must still learn that the request ended.
void HttpRequest::finishOnce() {
  auto self = shared_from_this();
  state_ = State::Finished;
  if (!reportsCleared_) requestFinished();
  settle();
}

// The error is stored before the reports so that a delegate, which receives only the request, can
// read it there.
void HttpRequest::failOnce(const Error& error) {
  auto self = shared_from_this();
  state_ = State::Failed;
  error_ = error;
  if (!reportsCleared_) failWithError(error);
  settle();
}

// Erasing from the set may drop the last outside owner; `self` delays destruction until this
// returns.
void HttpRequest::settle() {
  auto self = shared_from_this();
  if (queue_) queue_->operationEnded(self);
  inFlight().erase(self);
}

void HttpRequest::requestFinished() { notifyFinished(); }
void HttpRequest::failWithError(const Error&) { notifyFailed(); }

// The order is delegate, block, queue. The delegate is held weakly, so one that is gone is
// skipped.
void HttpRequest::notifyFinished() {
  auto self = shared_from_this();
  if (auto d = delegate_.lock()) d->requestFinished(self);
  if (completionBlock_) completionBlock_(self);
  if (queue_) queue_->requestFinished(self);
}

void HttpRequest::notifyFailed() {
  auto self = shared_from_this();
  if (auto d = delegate_.lock()) d->requestFailed(self);
  if (failedBlock_) failedBlock_(self);
  if (queue_) queue_->requestFailed(self);
}

// Fails the request on the spot: the failure report is delivered before this returns. Engine
// events already on their way find the state no longer Running and are dropped by handleEvent.
void HttpRequest::cancel() {
  requireMain("HttpRequest::cancel");
  if (isFinished()) return;
  cancelled_ = true;
  if (transfer_) detail::cancel(transfer_);
  transfer_.reset();
  bool wasReady = state_ == State::Ready;
  // A request still waiting in its queue was never counted in flight.
  if (wasReady) inFlight().insert(shared_from_this());
  state_ = State::Running;
  failOnce(requestError(kRequestCancelledErrorType, "The request was cancelled"));
}

void HttpRequest::clearDelegatesAndCancel() {
  // Must be set before cancel, which would otherwise report the failure at once. The queue pointer
  // stays, so the queue still gets operationEnded but no requestFailed.
  reportsCleared_ = true;
  delegate_.reset();
  // Dropping the blocks also releases what they captured, which may include the request itself.
  startedBlock_ = completionBlock_ = failedBlock_ = nullptr;
  headersBlock_ = nullptr;
  receivedBlock_ = sentBlock_ = nullptr;
  cancel();
}

// Takes the charset from Content-Type, or the default encoding when none is given. The four
// encodings listed below are tried by name; any other name, or a failed decode, ends in the lossy
// decoder.
std::string HttpRequest::responseString() const {
  std::string charset = defaultEncoding_;
  if (auto it = responseHeaders_.find("Content-Type"); it != responseHeaders_.end()) {
    const std::string& v = it->second;
    for (size_t pos = 0; (pos = v.find(';', pos)) != std::string::npos; ++pos) {
      std::string_view param = std::string_view(v).substr(pos + 1);
      while (!param.empty() && param.front() == ' ') param.remove_prefix(1);
      // A bare "charset=" with no value is ignored and leaves the earlier choice; if several are
      // present, the last one counts.
      if (param.size() > 8 && equalsIgnoringCase(param.substr(0, 8), "charset=")) {
        std::string_view name = param.substr(8);
        name = name.substr(0, name.find(';'));
        // For "GBK" in quotes the closing quote is at index 4, so 3 characters are taken from
        // index 1. Without a closing quote the rest of the text is used.
        if (!name.empty() && name.front() == '"') name = name.substr(1, name.find('"', 1) - 1);
        charset = std::string(name);
      }
    }
  }
  using text::Encoding;
  for (Encoding e : {Encoding::GB18030, Encoding::GBK, Encoding::GB2312, Encoding::ShiftJIS}) {
    if (equalsIgnoringCase(charset, text::encodingName(e))) {
      if (auto s = text::decode(responseData_, e)) return *s;
    }
  }
  return text::decodeLossy(responseData_);
}

namespace testing {
void addCertificateAuthorityFile(const std::string& path) { detail::setExtraCertificateAuthorityFile(path); }
// Counts requests not yet settled; synchronous ones never appear here.
size_t requestsInFlight() { return inFlight().size(); }
}  // namespace testing

}  // namespace platform::net
