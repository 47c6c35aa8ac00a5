#pragma once
// One HTTP request: method, headers, a body of raw bytes, form values or
// multipart fields and files, optional gzip both ways, a download to a file
// with resume, progress, and a time-out bounding the whole exchange.
// Built and read on the main thread; every report arrives there.
//
// States: Ready -> Running (startAsynchronous / a queue starts it) ->
// Finished (an answer, whatever its status) | Failed (transport error,
// time-out, cancel). cancel() moves Running or Ready to Failed with code 4;
// clearDelegatesAndCancel() does the same but reports to nobody. Each request
// is reported exactly once.
#include "platform/core/Data.h"
#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/net/Headers.h"
#include "platform/net/NetErrors.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::net {

namespace detail {
class Transfer;
struct TransferSpec;
struct TransferEvent;
}

class HttpRequest;
class NetworkQueue;

// Every method is optional.
class HttpRequestDelegate {
 public:
  virtual ~HttpRequestDelegate() = default;
  virtual void requestStarted(const std::shared_ptr<HttpRequest>& request) {}
  virtual void requestDidReceiveResponseHeaders(const std::shared_ptr<HttpRequest>& request, const Headers& headers) {}
  virtual void requestFinished(const std::shared_ptr<HttpRequest>& request) {}
  virtual void requestFailed(const std::shared_ptr<HttpRequest>& request) {}
};

enum class PostFormat { URLEncoded, Multipart };

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  using Callback = std::function<void(const std::shared_ptr<HttpRequest>&)>;
  // (bytes since the last report, total so far)
  using ProgressCallback = std::function<void(long long delta, long long total)>;

  static std::shared_ptr<HttpRequest> requestWithURL(const std::string& url);
  virtual ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  const std::string& url() const { return url_; }
  void setURL(std::string url) { url_ = std::move(url); }
  // "GET" unless set; a request with a body and no method set goes as "POST".
  const std::string& requestMethod() const { return method_; }
  void setRequestMethod(std::string method) { method_ = std::move(method); methodSet_ = true; }
  // Replaces a header of the same name (any case). A name or value with a
  // line break fails the request at start (code 6): it would smuggle headers.
  void addRequestHeader(const std::string& name, const std::string& value);
  const std::vector<std::pair<std::string, std::string>>& requestHeaders() const { return requestHeaders_; }

  // --- Body ---
  void setPostBody(Data body) { postBody_ = std::move(body); }
  void appendPostData(const Data& data);
  const std::optional<Data>& postBody() const { return postBody_; }
  // Form values, written as their "%@" text. set… replaces every value of the key, add… appends.
  void setPostValueForKey(const Value& value, const std::string& key);
  void addPostValueForKey(const Value& value, const std::string& key);
  const std::vector<std::pair<std::string, std::string>>& postValues() const { return postValues_; }
  // File fields; any file field makes the body multipart. A path that does
  // not exist fails the request at start with code 6.
  void setFileForKey(const std::string& path, const std::string& fileName, const std::string& contentType, const std::string& key);
  void addFileForKey(const std::string& path, const std::string& fileName, const std::string& contentType, const std::string& key);
  void setDataForKey(const Data& data, const std::string& fileName, const std::string& contentType, const std::string& key);
  void addDataForKey(const Data& data, const std::string& fileName, const std::string& contentType, const std::string& key);
  void setPostFormat(PostFormat format) { postFormat_ = format; }
  PostFormat postFormat() const { return postFormat_; }
  bool hasFileFields() const { return !files_.empty(); }
  void setShouldCompressRequestBody(bool on) { compressBody_ = on; }
  void setAllowCompressedResponse(bool on) { allowCompressedResponse_ = on; }
  bool allowCompressedResponse() const { return allowCompressedResponse_; }

  // --- Settings ---
  // Seconds (default 10) the whole exchange may take, redirects included,
  // before the request fails with code 2; a long transfer has no such
  // deadline. Either way no byte for that long, or a trickle of under 64
  // bytes a second over that long, fails it with code 2.
  void setTimeOutSeconds(double seconds) { timeOutSeconds_ = seconds; }
  double timeOutSeconds() const { return timeOutSeconds_; }
  // Downloads to a file and uploads of files are long transfers on their
  // own; others (a picture shown as it arrives, an upload with progress) ask.
  void setLongTransfer(bool on) { longTransfer_ = on; }
  bool isLongTransfer() const;
  // Bytes of answer kept in memory, after inflation (kDefaultMaxResponseLength
  // unless set); a larger answer fails the request with code 10. A download
  // to a file inflating past 200 times its size fails with code 11.
  static constexpr long long kDefaultMaxResponseLength = 8LL << 20;
  void setMaxResponseLength(long long bytes) { maxResponseLength_ = bytes; }
  long long maxResponseLength() const { return maxResponseLength_; }
  void setNumberOfTimesToRetryOnTimeout(int n) { retries_ = n; }
  void setShouldAttemptPersistentConnection(bool on) { persistent_ = on; }
  bool shouldAttemptPersistentConnection() const { return persistent_; }
  void setUseCookiePersistence(bool on) { useCookies_ = on; }
  // Higher runs earlier in a queue.
  void setQueuePriority(int priority) { priority_ = priority; }
  int queuePriority() const { return priority_; }
  // The charset used when the answer names none ("UTF-8" unless set).
  void setDefaultResponseEncoding(std::string charset) { defaultEncoding_ = std::move(charset); }

  // --- Downloads ---
  void setDownloadDestinationPath(std::string path) { downloadDestination_ = std::move(path); }
  const std::string& downloadDestinationPath() const { return downloadDestination_; }
  // Defaults to the destination followed by ".download".
  void setTemporaryFileDownloadPath(std::string path) { downloadTemp_ = std::move(path); }
  std::string temporaryFileDownloadPath() const;
  void setAllowResumeForFileDownloads(bool on) { allowResume_ = on; }
  bool allowResumeForFileDownloads() const { return allowResume_; }
  // For a caller that sends its own Range: a 206 must then start at `offset`
  // and is appended to the temporary file; -1 (the default) expects none.
  void setExpectedResumeOffset(long long offset) { expectedResumeOffset_ = offset; }

  // --- Reports ---
  void setDelegate(std::weak_ptr<HttpRequestDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<HttpRequestDelegate> delegate() const { return delegate_.lock(); }
  void setStartedBlock(Callback fn) { startedBlock_ = std::move(fn); }
  void setHeadersReceivedBlock(std::function<void(const Headers&)> fn) { headersBlock_ = std::move(fn); }
  void setCompletionBlock(Callback fn) { completionBlock_ = std::move(fn); }
  void setFailedBlock(Callback fn) { failedBlock_ = std::move(fn); }
  void setBytesReceivedBlock(ProgressCallback fn) { receivedBlock_ = std::move(fn); }
  void setBytesSentBlock(ProgressCallback fn) { sentBlock_ = std::move(fn); }
  void setUserInfo(Value info) { userInfo_ = std::move(info); }
  const Value& userInfo() const { return userInfo_; }
  void setTag(int tag) { tag_ = tag; }
  int tag() const { return tag_; }

  // --- Running ---
  void startAsynchronous();
  // Workers only (a fatal stop on the main thread): returns when done; the
  // answer or error is then in the request; no delegate or block is called.
  void startSynchronous();
  void cancel();
  void clearDelegatesAndCancel();
  bool isExecuting() const { return state_ == State::Running; }
  bool isFinished() const { return state_ == State::Finished || state_ == State::Failed; }
  bool isCancelled() const { return cancelled_; }

  // --- Answer ---
  int responseStatusCode() const { return status_; }
  const Headers& responseHeaders() const { return responseHeaders_; }
  const Data& responseData() const { return responseData_; }
  // In the Content-Type charset (the default when none), invalid bytes replaced.
  std::string responseString() const;
  const std::optional<Error>& error() const { return error_; }
  // From Content-Length; -1 when unknown.
  long long contentLength() const { return contentLength_; }
  long long totalBytesRead() const { return totalBytesRead_; }
  long long totalBytesSent() const { return totalBytesSent_; }
  // The body length once built (at start).
  long long postLength() const { return postLength_; }

 protected:
  explicit HttpRequest(std::string url);
  // The reports; a subclass overrides them to change what is passed on. The
  // default calls the delegate, then the block, then the queue.
  virtual void requestFinished();
  virtual void failWithError(const Error& error);

  // Pieces of the reports for subclasses.
  void notifyFinished();
  void notifyFailed();

  NetworkQueue* queue() const { return queue_; }

 private:
  friend class NetworkQueue;
  enum class State { Ready, Running, Finished, Failed };
  struct FilePart {
    std::string key, path, fileName, contentType;
    std::optional<Data> data;
  };

  bool buildSpec(detail::TransferSpec& spec, Error& error);
  void begin(bool synchronous);
  void handleEvent(detail::TransferEvent& event);
  void finishOnce();
  void failOnce(const Error& error);
  void settle();

  std::string url_;
  std::string method_ = "GET";
  bool methodSet_ = false;
  std::vector<std::pair<std::string, std::string>> requestHeaders_;
  std::optional<Data> postBody_;
  std::vector<std::pair<std::string, std::string>> postValues_;
  std::vector<FilePart> files_;
  PostFormat postFormat_ = PostFormat::URLEncoded;
  bool compressBody_ = false;
  bool allowCompressedResponse_ = true;
  double timeOutSeconds_ = 10;
  bool longTransfer_ = false;
  long long maxResponseLength_ = kDefaultMaxResponseLength;
  int retries_ = 0;
  bool persistent_ = true;
  bool useCookies_ = true;
  int priority_ = 0;
  std::string defaultEncoding_ = "UTF-8";
  std::string downloadDestination_, downloadTemp_;
  bool allowResume_ = false;
  long long expectedResumeOffset_ = -1;

  std::weak_ptr<HttpRequestDelegate> delegate_;
  Callback startedBlock_, completionBlock_, failedBlock_;
  std::function<void(const Headers&)> headersBlock_;
  ProgressCallback receivedBlock_, sentBlock_;
  Value userInfo_;
  int tag_ = 0;

  State state_ = State::Ready;
  bool cancelled_ = false;
  bool reportsCleared_ = false;
  NetworkQueue* queue_ = nullptr;  // set while a queue holds the request
  bool startedByQueue_ = false;
  std::shared_ptr<detail::Transfer> transfer_;
  int status_ = 0;
  Headers responseHeaders_;
  Data responseData_;
  std::optional<Error> error_;
  long long contentLength_ = -1;
  long long totalBytesRead_ = 0, totalBytesSent_ = 0, postLength_ = 0;
};

namespace testing {
// An extra certificate authority for every later transfer (a test server's
// own certificate); empty goes back to the system bundle alone.
void addCertificateAuthorityFile(const std::string& path);
// Requests that have started and not yet been reported.
size_t requestsInFlight();
}  // namespace testing

}  // namespace platform::net
