/*
 * Runs HTTP transfers on one background thread around a libcurl multi handle. Callers on other
 * threads put transfers, cancellations and commands into queues under a mutex and wake the thread,
 * which takes the queues over in each round, drives libcurl, checks time-outs and hands over
 * events. libcurl's callbacks fill the transfer's state and its outbox; the sink gets the events
 * in batches at the end of a round, on the network thread. A redirect or a retry builds a fresh
 * easy handle from the transfer's spec, which redirects rewrite on the way. The first failure
 * recorded in a transfer decides the error it ends with.
 */
#include "platform/net/Engine.h"

#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Saturating.h"
#include "platform/core/Testing.h"
#include "platform/core/TimeLimitScale.h"
#include "platform/core/Url.h"
#include "platform/net/NetErrors.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <cctype>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace platform::net {

// Orders by the lower-case letters and, where one text begins the other, puts the shorter first:
// "Accept" comes before "accept-encoding". The casts to unsigned char are needed because tolower
// is undefined for negative values.
bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The first match wins when a name is repeated. The pointer leads into `headers` and holds only as
// long as that vector is not changed.
const std::string* findHeader(const std::vector<std::pair<std::string, std::string>>& headers, std::string_view name) {
  for (const auto& [k, v] : headers)
    if (equalsIgnoringCase(k, name)) return &v;
  return nullptr;
}

}  // namespace platform::net

namespace platform::net::detail {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto kProgressInterval = std::chrono::milliseconds(50);  // at most 20 reports a second
constexpr const char* kEngineTag = "net";
// A transfer moving fewer bytes than this a second, on average over its
// time-out, has stalled (a trickle would otherwise never end).
constexpr double kLowSpeedBytesPerSecond = 64;
// An inflated download may be this many times its compressed bytes once
// past kInflationFloor; beyond, it is a bomb, not a file.
constexpr long long kMaxInflationRatio = 200;
// 1 MiB (1,048,576 bytes). Up to here the ratio is not looked at, since a small, very regular file
// can compress far better than 200 to 1.
constexpr long long kInflationFloor = 1LL << 20;
// Counted over the whole life of a transfer: resetAttempt() leaves redirectsLeft alone, so a retry
// does not get a new allowance. Five redirects are followed and the sixth fails.
constexpr long kMaxRedirects = 5;

// A body held in memory. configure() looks for this very type to hand small POST bodies to libcurl
// directly, in which case read() is not used.
class MemoryBody : public BodySource {
 public:
  explicit MemoryBody(Data data) : data_(std::move(data)) {}
  long long read(char* buffer, size_t size) override {
    // At the end this gives 0, which onRead() passes on as the end of the body.
    size_t n = std::min(size, data_.length() - offset_);
    if (n) std::memcpy(buffer, data_.bytes() + offset_, n);
    offset_ += n;
    return static_cast<long long>(n);
  }
  bool rewind() override {
    offset_ = 0;
    return true;
  }
  long long length() const override { return static_cast<long long>(data_.length()); }
  const Data& data() const { return data_; }

 private:
  Data data_;
  size_t offset_ = 0;
};

// Bodies up to this size in memory go to libcurl as they are, so that the
// request leaves in one write with its headers (the server wakes once for
// it); larger ones and files stream through the read callback.
constexpr size_t kInlineBodyLimit = 64 * 1024;

// Joins pieces of memory and files into one body, with at most one file open at a time. The total
// is fixed at construction from the announced file sizes and goes out as the body's length, so
// read() must deliver exactly that many bytes or fail.
class SegmentedBody : public BodySource {
 public:
  explicit SegmentedBody(std::vector<BodySegment> segments) : segments_(std::move(segments)) {
    for (const auto& s : segments_) total_ += s.filePath.empty() ? static_cast<long long>(s.bytes.size()) : s.fileSize;
  }
  ~SegmentedBody() override { closeFile(); }

  long long read(char* buffer, size_t size) override {
    size_t written = 0;
    // One call may cross segments. With 3 bytes in memory, then a 5-byte file, and a buffer of 6,
    // the first call returns 3 + 3 = 6, the second the remaining 2, the third 0.
    while (written < size && index_ < segments_.size()) {
      const BodySegment& seg = segments_[index_];
      if (seg.filePath.empty()) {
        size_t n = std::min(size - written, seg.bytes.size() - offset_);
        std::memcpy(buffer + written, seg.bytes.data() + offset_, n);
        written += n;
        offset_ += n;
        // An empty segment copies nothing and is left at once, so the loop goes on to the next
        // one.
        if (offset_ >= seg.bytes.size()) next();
      } else {
        if (!file_) {
          file_ = std::fopen(seg.filePath.c_str(), "rb");
          // A negative result makes onRead() fail the transfer; bytes already copied in this call
          // are dropped with it.
          if (!file_) return -1;
        }
        // Never more than the size announced, even if the file grew.
        long long left = seg.fileSize - static_cast<long long>(offset_);
        size_t want = std::min<size_t>(size - written, static_cast<size_t>(std::max<long long>(left, 0)));
        // A file announced with size 0 gives `want` 0: nothing is read, and the segment ends below
        // without counting as a failure.
        size_t n = want ? std::fread(buffer + written, 1, want, file_) : 0;
        if (want && n == 0) return -1;  // the file shrank under us
        written += n;
        offset_ += n;
        if (static_cast<long long>(offset_) >= seg.fileSize) next();
      }
    }
    return static_cast<long long>(written);
  }
  // Closing the file is part of going back: read() opens it anew, at its start, when the segment's
  // turn comes.
  bool rewind() override {
    closeFile();
    index_ = 0;
    offset_ = 0;
    return true;
  }
  long long length() const override { return total_; }

 private:
  // The file must be closed here, because read() takes an open file_ to be that of the current
  // segment.
  void next() {
    closeFile();
    ++index_;
    offset_ = 0;
  }
  void closeFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }
  std::vector<BodySegment> segments_;
  size_t index_ = 0;
  size_t offset_ = 0;
  long long total_ = 0;
  FILE* file_ = nullptr;
};

}  // namespace

std::unique_ptr<BodySource> memoryBody(Data data) { return std::make_unique<MemoryBody>(std::move(data)); }
std::unique_ptr<BodySource> segmentedBody(std::vector<BodySegment> segments) {
  return std::make_unique<SegmentedBody>(std::move(segments));
}

// Engine-side state of one transfer; touched only on the network thread,
// except `cancelled`.
class Transfer {
 public:
  TransferSpec spec;
  EventSink sink;
  std::atomic<bool> cancelled{false};

  CURL* easy = nullptr;
  // libcurl keeps a pointer to this list and does not copy it, so it has to live as long as
  // `easy`.
  curl_slist* headerList = nullptr;
  std::string callerCookie;  // the caller's own Cookie header, merged with the jar's by libcurl
  // Spent by checkStalls() alone; other failures end the transfer without another attempt.
  int retriesLeft = 0;
  long redirectsLeft = kMaxRedirects;
  SteadyClock::time_point startedAt;  // of the attempt, redirects included: the overall deadline
  SteadyClock::time_point lastActivity;
  SteadyClock::time_point lastProgress;
  SteadyClock::time_point windowStart;  // the low-speed window
  long long windowBytes = 0;
  long long bodyBytes = 0;   // of the answer, inflated, wherever it went
  bool redirectPending = false;  // the latest header block is a redirect we follow ourselves
  long long pendingSent = 0, pendingReceived = 0;
  bool inlineBody = false;    // the body went to libcurl as it is (no read callback)
  curl_off_t uploadSeen = 0;  // of an inline body, what libcurl reported sent so far

  // The header block of the latest answer (redirects and 100 Continue come first).
  Headers headers;
  // Makes beginBody() act once per attempt, though onWrite() calls it for each piece of the body.
  bool headersSent = false;
  int status = 0;
  Data body;
  FILE* downloadFile = nullptr;
  bool downloadTo2xx = false;
  // 0 means no failure so far.
  int failCode = 0;
  std::string failMessage;

  // Clears what belongs to one attempt. The retry and redirect counts stay, and startedAt is left
  // to the caller: a retry begins a new deadline, a redirect keeps the old one. Progress not yet
  // reported stays too.
  void resetAttempt() {
    headers.clear();
    headersSent = false;
    status = 0;
    body = Data();
    closeDownload();
    downloadTo2xx = false;
    failCode = 0;
    failMessage.clear();
    // The next attempt sends the body from its first byte.
    if (spec.body) spec.body->rewind();
    uploadSeen = 0;
    bodyBytes = 0;
    redirectPending = false;
    lastActivity = lastProgress = windowStart = SteadyClock::now();
    windowBytes = 0;
  }
  // Bytes moved either way: the stall and low-speed watch.
  void noteBytes(long long n) {
    lastActivity = SteadyClock::now();
    windowBytes += n;
  }
  // The first reason stays. A callback that fails records it and then makes libcurl abort, and the
  // general write or read error which follows must not hide it.
  void fail(int code, std::string message) {
    if (failCode) return;
    failCode = code;
    failMessage = std::move(message);
  }
  void closeDownload() {
    if (downloadFile) std::fclose(downloadFile);
    downloadFile = nullptr;
  }
  // The handle goes first, since it still points to the header list. If the handle is in the multi
  // handle, it has to be taken out of that before this is called.
  void releaseEasy() {
    if (easy) curl_easy_cleanup(easy);
    easy = nullptr;
    if (headerList) curl_slist_free_all(headerList);
    headerList = nullptr;
  }
  ~Transfer() {
    closeDownload();
    releaseEasy();
  }

  std::vector<TransferEvent> outbox;
  void emit(TransferEvent e) { outbox.push_back(std::move(e)); }
  // The outbox is emptied before the sink runs, so events added later form a new batch. Once
  // `cancelled` is set the batch is dropped, final event included.
  void deliver() {
    if (outbox.empty()) return;
    auto batch = std::move(outbox);
    outbox.clear();
    if (!cancelled.load() && sink) sink(std::move(batch));
  }
  // Reports the bytes since the last report, not totals, and sends nothing when neither direction
  // moved.
  void flushProgress() {
    if (pendingSent == 0 && pendingReceived == 0) return;
    TransferEvent e;
    e.kind = TransferEvent::Kind::Progress;
    e.sentDelta = pendingSent;
    e.receivedDelta = pendingReceived;
    pendingSent = pendingReceived = 0;
    lastProgress = SteadyClock::now();
    emit(std::move(e));
  }
  // lastProgress is set when an attempt starts, so its first report through here comes after 50 ms
  // at the earliest. What arrives in between adds up in the pending counts.
  void maybeProgress() {
    if (SteadyClock::now() - lastProgress >= kProgressInterval) flushProgress();
  }

  // Decides where the answer's body goes, once the final header block is in.
  bool beginBody() {
    // Later calls only repeat the verdict, so a body refused once stays refused.
    if (headersSent) return failCode == 0;
    headersSent = true;
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    status = static_cast<int>(code);
    TransferEvent e;
    e.kind = TransferEvent::Kind::Headers;
    e.status = status;
    e.headers = headers;
    if (auto it = headers.find("Content-Length"); it != headers.end()) e.contentLength = std::atoll(it->second.c_str());
    bool toFile = !spec.downloadTemp.empty() && status >= 200 && status <= 299;
    // An answer announcing more than memory may hold is refused before its first byte.
    bool identity = headers.find("Content-Encoding") == headers.end();
    // With a Content-Encoding the announced length counts compressed bytes and says nothing about
    // the memory needed; then acceptBody() applies the limit as the inflated bytes arrive.
    if (!toFile && identity && e.contentLength > spec.maxResponseBytes) {
      emit(std::move(e));
      fail(kUnhandledExceptionError, tooLargeMessage());
      return false;
    }
    emit(std::move(e));
    if (!toFile) return true;

    bool append = false;
    // A request to resume may also be answered with 200 and the whole file; then `append` stays
    // false and the partial file is written over from its start.
    if (status == 206 && spec.resumeOffset >= 0) {
      long long start = -1;
      if (auto it = headers.find("Content-Range"); it != headers.end()) {
        // "bytes <start>-<end>/<total>"
        const std::string& v = it->second;
        // For "bytes 1000-1999/2000" the first digit is at position 6 and atoll stops at the dash,
        // giving 1000. Without the header `start` stays -1, which cannot match, as resumeOffset is
        // at least 0 here.
        auto pos = v.find_first_of("0123456789");
        if (pos != std::string::npos) start = std::atoll(v.c_str() + pos);
      }
      // Appending at any other place would leave a gap or a repeated stretch in the file.
      if (start != spec.resumeOffset) {
        failCode = kFileManagementError;
        failMessage = "The resumed answer does not start where the partial file ends";
        return false;
      }
      append = true;
    }
    downloadFile = std::fopen(spec.downloadTemp.c_str(), append ? "ab" : "wb");
    if (!downloadFile) {
      failCode = kFileManagementError;
      failMessage = "Failed to open the temporary download file";
      return false;
    }
    // Tells complete() that the temporary file holds the answer and may be moved to its
    // destination.
    downloadTo2xx = true;
    return true;
  }

  std::string tooLargeMessage() const {
    return "The answer is larger than " + std::to_string(spec.maxResponseBytes) + " bytes";
  }

  // Takes `len` inflated bytes of the answer; false (with failCode) when
  // they pass the memory limit or the inflation ratio.
  bool acceptBody(const char* data, size_t len) {
    bodyBytes += static_cast<long long>(len);
    // In memory the limit bounds an answer; on its way to a file, the ratio.
    if (downloadFile && bodyBytes > kInflationFloor) {
      curl_off_t raw = 0;
      curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &raw);
      // Whole-number division: with 10,000 compressed bytes, 2,009,999 inflated ones still give
      // 200 and pass, while 2,010,000 give 201 and fail. The test for raw > 0 keeps the division
      // from zero.
      if (raw > 0 && bodyBytes / raw > kMaxInflationRatio) {
        fail(kCompressionError, "The compressed answer inflates more than " + std::to_string(kMaxInflationRatio) +
                                    " times its size");
        return false;
      }
    }
    if (downloadFile) {
      // A short write, as on a full disk, ends the transfer, since the file would lack bytes in
      // the middle.
      if (std::fwrite(data, 1, len, downloadFile) != len) {
        fail(kFileManagementError, "Failed to write the download file");
        return false;
      }
      return true;
    }
    // Checked before appending, so `body` does not grow past the limit: with a limit of 100 and 90
    // bytes held, 10 more are taken and 11 are refused.
    if (static_cast<long long>(body.length() + len) > spec.maxResponseBytes) {
      fail(kUnhandledExceptionError, tooLargeMessage());
      return false;
    }
    body.append(data, len);
    return true;
  }
};

namespace {

// Other 3xx answers, such as 304, go to the caller as ordinary answers.
bool isRedirectStatus(long code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }

// Every callback below runs inside libcurl: nothing may be thrown through it
// (that ends the process), so each catches all and fails its transfer instead.
constexpr const char* kCallbackFailure = "The answer could not be handled (out of memory?)";

// libcurl calls this once per header line. Returning anything but the line's length makes it abort
// the transfer, which is how the failures here take effect.
size_t onHeader(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t len = size * n;
  try {
    t->noteBytes(static_cast<long long>(len));
    std::string_view line(data, len);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // A status line begins a new block, so headers of a "100 Continue" before the real answer do
    // not mix with those of the answer.
    if (line.starts_with("HTTP/")) {
      t->headers.clear();
      t->redirectPending = false;
    } else if (line.empty()) {
      long code = 0;
      curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
      // The empty line ends the block. A redirect status without a Location leads nowhere, so it
      // counts as an ordinary answer and its body reaches the caller.
      t->redirectPending = isRedirectStatus(code) && t->headers.count("Location") > 0;
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      std::string_view name = line.substr(0, colon);
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      // A header block is bounded like a body.
      if (t->headers.size() > 1000) {
        // Tested before the insertion and against distinct names, so the failure comes with the
        // first header line after 1001 names are held.
        t->fail(kUnhandledExceptionError, "The answer has too many headers");
        return 0;
      }
      t->headers[std::string(name)] = std::string(value);
    }
    return len;
  } catch (...) {
    t->fail(kUnhandledExceptionError, kCallbackFailure);
    return 0;
  }
}

// Gets the body after libcurl has undone any compression it was asked to accept, so the counts
// made here are of inflated bytes. Any return other than `len` aborts the transfer.
size_t onWrite(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t len = size * n;
  try {
    t->noteBytes(static_cast<long long>(len));
    if (t->redirectPending) {
      // The body of a redirect we follow is nobody's; bounded all the same.
      t->bodyBytes += static_cast<long long>(len);
      // bodyBytes starts again at 0 for the next request, so this limit holds for each redirect's
      // body by itself.
      if (t->bodyBytes > t->spec.maxResponseBytes) {
        t->fail(kUnhandledExceptionError, t->tooLargeMessage());
        return 0;
      }
      return len;
    }
    if (!t->beginBody()) return 0;  // aborts with a write error; failCode tells why
    if (!t->acceptBody(data, len)) return 0;
    // Counted after acceptBody() took the bytes; refused ones do not show up as progress.
    t->pendingReceived += static_cast<long long>(len);
    t->maybeProgress();
    return len;
  } catch (...) {
    t->fail(kUnhandledExceptionError, kCallbackFailure);
    return 0;
  }
}

// The source of bodies that are streamed; 0 tells libcurl that the body is complete, so a read
// failure has to abort and must not look like an end.
size_t onRead(char* buffer, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  try {
    long long got = t->spec.body ? t->spec.body->read(buffer, size * n) : 0;
    if (got < 0) {
      t->fail(kFileManagementError, "Failed to read a file of the request body");
      return CURL_READFUNC_ABORT;
    }
    if (got > 0) {
      t->noteBytes(got);
      t->pendingSent += got;
      t->maybeProgress();
    }
    return static_cast<size_t>(got);
  } catch (...) {
    t->fail(kUnhandledExceptionError, kCallbackFailure);
    return CURL_READFUNC_ABORT;
  }
}

int onSeek(void* user, curl_off_t offset, int origin) {
  auto* t = static_cast<Transfer*>(user);
  // Only a rewind to the start is needed (redirects, auth retries).
  if (offset == 0 && origin == SEEK_SET && t->spec.body && t->spec.body->rewind()) {
    // What was counted as sent goes out again; progress keeps the delta.
    return CURL_SEEKFUNC_OK;
  }
  return CURL_SEEKFUNC_CANTSEEK;
}

// Upload progress of an inline body; a request sent again (a redirect) counts
// again, as a streamed body does.
void noteInlineUpload(Transfer& t, curl_off_t sent) {
  // A count lower than the last one means libcurl began sending anew. With 5000 seen and 2000
  // reported, uploadSeen goes to 0 and 2000 more are counted, 7000 in all.
  if (sent < t.uploadSeen) t.uploadSeen = 0;
  // libcurl also calls back when nothing moved. Passing that on to noteBytes() would renew
  // lastActivity each time and keep a dead connection from timing out.
  if (sent == t.uploadSeen) return;
  t.pendingSent += sent - t.uploadSeen;
  t.noteBytes(sent - t.uploadSeen);
  t.uploadSeen = sent;
  t.maybeProgress();
}

// Set for inline bodies, where onRead() is not called and the upload would otherwise go unseen.
// Downloads are counted in onWrite(), so just the last number is used. A non-zero result aborts
// the transfer.
int onTransferInfo(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
  auto* t = static_cast<Transfer*>(user);
  try {
    noteInlineUpload(*t, ulnow);
    return 0;
  } catch (...) {
    t->fail(kUnhandledExceptionError, kCallbackFailure);
    return 1;
  }
}

// Asked only when no callback recorded a reason of its own; complete() looks at failCode first.
int mapCurlCode(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return kRequestTimedOutErrorType;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return kUnableToCreateRequestErrorType;
    case CURLE_TOO_MANY_REDIRECTS:
      return kTooMuchRedirectionErrorType;
    case CURLE_BAD_CONTENT_ENCODING:
      return kCompressionError;
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
    case CURLE_ABORTED_BY_CALLBACK:
      return kFileManagementError;
    case CURLE_LOGIN_DENIED:
      return kAuthenticationErrorType;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return kConnectionFailureErrorType;
    default:
      return kUnhandledExceptionError;
  }
}

// What the engine may log of a URL: scheme, host and path, never the query.
// Scheme, host with its port, and path; never the query. Repeated slashes
// (a base URL ending in "/" joined to a path starting with one) print once.
std::string loggableURL(const std::string& url) {
  auto parsed = URL::URLWithString(url);
  if (!parsed) return "(unparsable URL)";
  std::string out = parsed->scheme().value_or("") + "://" + parsed->host().value_or("");
  if (auto port = parsed->port()) out += ":" + std::to_string(*port);
  for (char c : parsed->percentEncodedPath())
    if (c != '/' || out.empty() || out.back() != '/') out += c;
  return out;
}

// Loopback addresses go past any proxy whatever the environment says. The first of the two
// variables that is not empty is added, the lower-case one before the other. The engine reads this
// once, when it is created.
std::string noProxyList() {
  std::string list = "127.0.0.0/8,localhost,::1";
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    if (const char* env = std::getenv(name); env && *env) return list + "," + env;
  }
  return list;
}

// Scheme, host and port of a URL, lower-case, the port made explicit.
struct NetOrigin {
  std::string scheme, host;
  int port = 0;
  bool operator==(const NetOrigin&) const = default;
};

std::optional<NetOrigin> originOf(const std::string& url) {
  auto parsed = URL::URLWithString(url);
  if (!parsed || !parsed->scheme() || !parsed->host()) return std::nullopt;
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  NetOrigin o{lower(*parsed->scheme()), lower(*parsed->host()), 0};
  o.port = parsed->port().value_or(o.scheme == "https" ? 443 : 80);
  return o;
}

// Headers that carry the caller's identity: credentials, cookies, tokens,
// keys and signatures, by their names. None of them goes on to another server.
bool isCredentialHeader(std::string_view name) {
  // Looks for parts of names, not whole ones, so "X-Api-Key" is caught by "key" and
  // "Authorization" by "auth". It errs towards dropping: "X-Design" holds "sign" and does not go
  // on either.
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* part : {"auth", "token", "cookie", "session", "secret", "passw", "key", "sign", "ticket", "credential"})
    if (lower.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

namespace {
// Requests without an answer one after another (a server down, every poll
// failing): the first says why where a user sees it, the rest are debug
// lines, and the first answer after them says how many there were.
std::atomic<long> engineFailedInARow{0};
[[maybe_unused]] const bool engineFailedInARowRegistered = [] {
  platform::testing::registerSingletonReset("net.Engine.failedInARow", [] { engineFailedInARow = 0; });
  return true;
}();

// Three failures and then an answer give one warning, two debug lines and an info line that says
// 3. Any status counts as answered, a 500 too, since the server was reached.
void tellTransferEnd(const std::string& what, bool answered, const std::string& why) {
  if (answered) {
    log::debug(kEngineTag, what);
    // Reading and clearing in one step means a run of failures is reported once.
    const long failed = engineFailedInARow.exchange(0);
    if (failed > 0)
      log::info(kEngineTag, "requests are answered again (" + what + ") after " + std::to_string(failed) +
                                (failed == 1 ? " request without an answer" : " requests without an answer"));
    return;
  }
  if (engineFailedInARow.fetch_add(1) == 0)
    log::warning(kEngineTag, what + " failed: " + why + " (told again once a request is answered)");
  else
    log::debug(kEngineTag, what + " failed: " + why);
}
}  // namespace

// Gives the reason a header cannot be sent, or nothing when it can. A line break in a value would
// let it add header lines of its own, and a zero byte would cut the line short, as configure()
// passes it on as a C string.
std::optional<std::string> headerFault(const std::string& name, const std::string& value) {
  if (name.empty()) return "A request header has no name";
  for (char c : name)
    if (c == ':' || static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return "A request header name holds a separator";
  for (char c : value)
    if (c == '\r' || c == '\n' || c == '\0') return "The request header " + name + " holds a line break";
  return std::nullopt;
}

namespace {

// Owns the network thread and the libcurl handles it works with. Public methods may be called from
// other threads and mostly just queue work; the private methods after ensureThreadLocked() run on
// the network thread.
class Engine {
 public:
  static Engine& shared() {
    static auto* engine = new Engine;  // lives to the end of the process; the thread stops in shutdown
    return *engine;
  }

  // Everything is set before the transfer enters the queue, because from then on the network
  // thread owns its state. The thread is started under the same lock if there is none.
  std::shared_ptr<Transfer> submit(TransferSpec spec, EventSink sink) {
    auto t = std::make_shared<Transfer>();
    t->spec = std::move(spec);
    t->sink = std::move(sink);
    t->retriesLeft = t->spec.retriesOnTimeout;
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(t);
      ensureThreadLocked();
    }
    // Cuts short the wait in loop(), which may last a second when idle. libcurl allows this call
    // from any thread.
    curl_multi_wakeup(multi_);
    return t;
  }

  void cancel(const std::shared_ptr<Transfer>& t) {
    if (!t) return;
    // Set at once, ahead of the queue, so that no further batch is handed over while the removal
    // waits for the next round. A sink call already under way still finishes.
    t->cancelled = true;
    {
      std::lock_guard lock(mutex_);
      cancels_.push_back(t);
    }
    curl_multi_wakeup(multi_);
  }

  void runCommand(const std::function<void(CURLSH*)>& fn) {
    // A sink or a command may get here on the network thread itself; queueing and waiting there
    // would wait for itself forever.
    if (std::this_thread::get_id() == threadId_) {
      fn(share_);
      return;
    }
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    {
      std::lock_guard lock(mutex_);
      ensureThreadLocked();
      commands_.push_back([&] {
        fn(share_);
        // Held through the notification: the waiting caller has `m` and `cv` on its stack and
        // could otherwise return and destroy `cv` while it is being notified.
        std::lock_guard l(m);
        done = true;
        cv.notify_one();
      });
    }
    curl_multi_wakeup(multi_);
    std::unique_lock l(m);
    // The command captures locals of this call by reference, so returning before it has run would
    // leave it with dangling references.
    cv.wait(l, [&] { return done; });
  }

  void setExtraCA(const std::string& path) {
    std::lock_guard lock(mutex_);
    // Read in configure(), so it takes effect for handles built after this, including those of
    // retries and redirects.
    extraCA_ = path;
  }

  // Does nothing when no thread runs. Transfers still under way are dropped without a final event.
  void stop() {
    std::thread thread;
    {
      std::lock_guard lock(mutex_);
      if (!thread_.joinable()) return;
      stopping_ = true;
      thread = std::move(thread_);
    }
    curl_multi_wakeup(multi_);
    // Joined without holding mutex_: loop() takes it at the start of each round and could not
    // reach its exit otherwise.
    thread.join();
    std::lock_guard lock(mutex_);
    // Taken back so that a thread started by a later request does not end at once.
    stopping_ = false;
  }

 private:
  Engine() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    share_ = curl_share_init();
    // No lock functions are set on the share, so it may be used on the network thread only. That
    // is why cookie access from outside goes through runCommand().
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  }

  // The caller must hold mutex_. After stop() thread_ is no longer joinable, so the next request
  // starts a new thread.
  void ensureThreadLocked() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { loop(); });
    threadId_ = thread_.get_id();
  }

  // One round takes the queues, applies them, lets libcurl work, settles finished and stalled
  // transfers, delivers events and then waits for sockets or a wake-up.
  void loop() {
    for (;;) {
      std::vector<std::shared_ptr<Transfer>> incoming, cancels;
      std::vector<std::function<void()>> commands;
      bool stopping;
      {
        // The queues are swapped out so that commands and sinks run without the lock; a sink that
        // calls submit() or cancel() would otherwise block on a mutex its own thread holds.
        std::lock_guard lock(mutex_);
        incoming.swap(incoming_);
        cancels.swap(cancels_);
        commands.swap(commands_);
        stopping = stopping_;
      }
      for (auto& c : commands) c();
      // A transfer submitted and cancelled before the same round is not in running_ yet, so
      // remove() does nothing and the flag test below keeps it from starting.
      for (auto& t : cancels) remove(t);
      for (auto& t : incoming) {
        if (t->cancelled) continue;
        start(t);
      }
      if (stopping) {
        // A copy, because remove() erases from running_ while this loop goes over it.
        auto all = running_;
        for (auto& t : all) {
          t->cancelled = true;
          remove(t);
        }
        return;
      }

      int stillRunning = 0;
      curl_multi_perform(multi_, &stillRunning);
      while (true) {
        int left = 0;
        CURLMsg* msg = curl_multi_info_read(multi_, &left);
        if (!msg) break;
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* raw = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
        // Read before complete() runs: taking the handle out of the multi handle makes `msg`
        // invalid.
        CURLcode result = msg->data.result;
        for (auto& t : running_) {
          if (t.get() == raw) {
            // complete() erases the set's element that `t` refers to, so a separate reference
            // keeps the transfer alive, and the loop has to be left right after.
            auto keep = t;
            complete(keep, result);
            break;
          }
        }
      }
      // Comes after curl_multi_perform so that bytes which have just arrived count before a
      // transfer is called stalled.
      checkStalls();
      for (auto& t : running_) {
        t->maybeProgress();
        t->deliver();
      }
      // Ended transfers are out of running_ and get their last batch here, with the final event;
      // then the engine gives up its reference.
      for (auto& t : ended_) t->deliver();
      ended_.clear();
      // While transfers run, a round comes at least about every 25 ms, so that progress and
      // time-outs are looked at even when the sockets are silent.
      int timeout = running_.empty() ? 1000 : 25;
      curl_multi_poll(multi_, nullptr, 0, timeout, nullptr);
    }
  }

  void start(const std::shared_ptr<Transfer>& t) {
    t->resetAttempt();
    t->startedAt = SteadyClock::now();
    for (const auto& [name, value] : t->spec.headers) {
      if (auto fault = headerFault(name, value)) {
        TransferEvent e;
        e.errorCode = kInternalErrorWhileBuildingRequestType;
        e.errorMessage = *fault;
        t->emit(std::move(e));
        // A request refused before it starts goes the same way as a finished one: its error
        // reaches the sink at the end of this round.
        ended_.push_back(t);
        return;
      }
    }
    if (!configure(*t)) {
      TransferEvent e;
      e.errorCode = kUnableToCreateRequestErrorType;
      e.errorMessage = "Unable to create request (bad url?)";
      t->emit(std::move(e));
      t->releaseEasy();
      ended_.push_back(t);
      return;
    }
    running_.insert(t);
    curl_multi_add_handle(multi_, t->easy);
  }

  // Builds the easy handle from the spec, for the first attempt, a retry and a redirect alike. The
  // old handle must have left the multi handle. After a false result `easy` may still be set, so
  // callers release it.
  bool configure(Transfer& t) {
    t.releaseEasy();
    t.inlineBody = false;
    CURL* e = curl_easy_init();
    if (!e) return false;
    t.easy = e;
    const TransferSpec& s = t.spec;
    if (curl_easy_setopt(e, CURLOPT_URL, s.url.c_str()) != CURLE_OK) return false;
    // libcurl holds plain pointers to the transfer, here and in the callbacks' data. The reference
    // in running_ keeps it alive while the handle is at work.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    // Keeps libcurl from using signals for time-outs, which do not go with several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Redirects are followed by the engine (see followRedirect), which knows
    // which headers and bodies may go to another server.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy_.c_str());
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    {
      // setExtraCA() may write the path from another thread.
      std::lock_guard lock(mutex_);
      if (!extraCA_.empty()) {
        curl_easy_setopt(e, CURLOPT_CAINFO, extraCA_.c_str());
        // CAINFO takes the place of the default bundle, so the system's directory is named as
        // well, to go on accepting the usual authorities.
        curl_easy_setopt(e, CURLOPT_CAPATH, "/etc/ssl/certs");
      }
    }
    // A caller's time-out may be any double: a huge one saturates.
    long connectMs = platform::saturatingCast<long>(std::max(0.001, s.timeout) * platform::testing::timeLimitScale() * 1000);
    // With a time scale of 1, 30 seconds give 30000. The floor of 0.001 seconds gives 1 and not 0,
    // which libcurl would take as its own long default.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    if (s.acceptCompressed) curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    if (!s.persistent) curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_MAXAGE_CONN, 60L);
    t.callerCookie.clear();
    if (s.useCookies) {
      curl_easy_setopt(e, CURLOPT_SHARE, share_);
      curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
      // The caller's own cookies go with the jar's in one Cookie header.
      if (const std::string* cookie = findHeader(s.headers, "Cookie")) {
        t.callerCookie = *cookie;
        curl_easy_setopt(e, CURLOPT_COOKIE, t.callerCookie.c_str());
      }
    }
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);

    bool hasBody = s.body != nullptr;
    if (s.method == "GET" && !hasBody) {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (s.method == "HEAD") {
      curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (hasBody) {
      auto* inMemory = dynamic_cast<const MemoryBody*>(s.body.get());
      // HEAD was dealt with above, so its body is not sent. A small POST body from memory goes
      // inline, a larger one or one with files is streamed, and other methods with a body take the
      // upload path.
      if (s.method == "POST" && inMemory && inMemory->data().length() <= kInlineBodyLimit) {
        const Data& bytes = inMemory->data();
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.length()));
        // libcurl keeps this pointer and does not copy the bytes, so spec.body has to stay as it
        // is while the handle works.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, bytes.length() ? reinterpret_cast<const char*>(bytes.bytes()) : "");
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onTransferInfo);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        t.inlineBody = true;
      } else {
        if (s.method == "POST") {
          curl_easy_setopt(e, CURLOPT_POST, 1L);
          curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.body->length()));
        } else {
          curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
          curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(s.body->length()));
          // An upload is a PUT by default; this puts the caller's method, such as PATCH, in the
          // request line.
          curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, s.method.c_str());
        }
        curl_easy_setopt(e, CURLOPT_READFUNCTION, onRead);
        curl_easy_setopt(e, CURLOPT_READDATA, &t);
        curl_easy_setopt(e, CURLOPT_SEEKFUNCTION, onSeek);
        curl_easy_setopt(e, CURLOPT_SEEKDATA, &t);
      }
    } else if (s.method == "POST") {
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, "");
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, 0L);
    } else {
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, s.method.c_str());
    }
    curl_slist* list = nullptr;
    for (const auto& [name, value] : s.headers) {
      // Already set through CURLOPT_COOKIE above; adding it here too would send the cookies twice.
      if (s.useCookies && equalsIgnoringCase(name, "Cookie")) continue;
      // "Name;" is how libcurl sends a header with an empty value ("Name:" would remove it).
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      list = curl_slist_append(list, line.c_str());
    }
    // libcurl would otherwise wait for "100 Continue" before a large body.
    if (hasBody && !findHeader(s.headers, "Expect")) list = curl_slist_append(list, "Expect:");
    t.headerList = list;
    if (list) curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);
    return true;
  }

  // Ends a transfer without a final event. One that is not running, because it has ended or did
  // not start, is left alone, so a late cancel does no harm.
  void remove(const std::shared_ptr<Transfer>& t) {
    auto it = running_.find(t);
    if (it == running_.end()) return;
    curl_multi_remove_handle(multi_, t->easy);
    t->releaseEasy();
    t->closeDownload();
    running_.erase(it);
  }

  // Time-outs: no byte for the time-out, the overall deadline (unless a long
  // transfer) or the low-speed floor over a time-out's window.
  void checkStalls() {
    auto now = SteadyClock::now();
    std::vector<std::shared_ptr<Transfer>> stalled;
    for (auto& t : running_) {
      double seconds = std::max(0.001, t->spec.timeout) * platform::testing::timeLimitScale();
      auto limit = std::chrono::duration<double>(seconds);
      // A long transfer is spared the overall deadline only; silence and a low speed still end it.
      bool timedOut = now - t->lastActivity > limit || (!t->spec.longTransfer && now - t->startedAt > limit);
      if (!timedOut && now - t->windowStart >= limit) {
        // With a time-out of 30 seconds the floor is 64 * 30 = 1920 bytes per window, so 1919
        // bytes count as a stall. Each window starts again from 0.
        timedOut = static_cast<double>(t->windowBytes) < kLowSpeedBytesPerSecond * seconds;
        t->windowStart = now;
        t->windowBytes = 0;
      }
      if (timedOut) stalled.push_back(t);
    }
    // Handled in a second pass because running_ must not be changed while it is gone over.
    for (auto& t : stalled) {
      curl_multi_remove_handle(multi_, t->easy);
      if (t->retriesLeft > 0) {
        --t->retriesLeft;
        t->resetAttempt();
        // A retry gets the full deadline again. It uses the spec as it now stands, so after a
        // followed redirect it goes to the new address.
        t->startedAt = SteadyClock::now();
        if (configure(*t)) {
          curl_multi_add_handle(multi_, t->easy);
          continue;
        }
      }
      log::debug(kEngineTag, t->spec.method + " " + loggableURL(t->spec.url) + " timed out");
      t->releaseEasy();
      t->closeDownload();
      running_.erase(t);
      // The last progress goes into the outbox ahead of the error, so the final event stays the
      // last.
      t->flushProgress();
      TransferEvent e;
      e.errorCode = kRequestTimedOutErrorType;
      e.errorMessage = "The request timed out";
      t->emit(std::move(e));
      ended_.push_back(t);
    }
  }

  // After a redirect answer: the next request, or a failure. HTTPS never
  // goes down to HTTP; another server (scheme, host or port) gets neither
  // the caller's credential headers nor a body.
  enum class RedirectStep { Followed, Failed };
  RedirectStep followRedirect(const std::shared_ptr<Transfer>& t) {
    char* location = nullptr;
    curl_easy_getinfo(t->easy, CURLINFO_REDIRECT_URL, &location);
    // Copied because the text belongs to the easy handle, which configure() frees before the new
    // request is built.
    std::string next = location ? location : "";
    long code = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
    auto from = originOf(t->spec.url);
    auto to = originOf(next);
    if (!from || !to || (to->scheme != "http" && to->scheme != "https")) {
      t->fail(kUnableToCreateRequestErrorType, "The server redirected to an unusable address");
      return RedirectStep::Failed;
    }
    if (t->redirectsLeft <= 0) {
      t->fail(kTooMuchRedirectionErrorType, "The request was redirected too many times");
      return RedirectStep::Failed;
    }
    if (from->scheme == "https" && to->scheme == "http") {
      t->fail(kConnectionFailureErrorType, "Refused a redirect from HTTPS to plain HTTP");
      return RedirectStep::Failed;
    }
    TransferSpec& s = t->spec;
    // A POST answered with 301 or 302 goes on as a GET, as does any method but HEAD after a 303;
    // 307 and 308 keep method and body.
    bool toGet = (code == 303 && s.method != "HEAD") || ((code == 301 || code == 302) && s.method == "POST");
    if (toGet) {
      s.method = "GET";
      s.body.reset();
      std::erase_if(s.headers, [](const auto& h) {
        return equalsIgnoringCase(h.first, "Content-Type") || equalsIgnoringCase(h.first, "Content-Encoding") ||
               equalsIgnoringCase(h.first, "Content-Length");
      });
    }
    // Comes after the change to GET on purpose: a POST answered with 303 has lost its body by now
    // and may go to another server, while one answered with 307 still has it and is refused.
    if (!(*from == *to)) {
      if (s.body) {
        t->fail(kConnectionFailureErrorType, "Refused to send the request body on to another server");
        return RedirectStep::Failed;
      }
      // Erased from the spec for good: a later redirect back to the first server does not bring
      // them back.
      std::erase_if(s.headers, [](const auto& h) { return isCredentialHeader(h.first); });
    }
    log::debug(kEngineTag, s.method + " " + loggableURL(s.url) + " " + std::to_string(code) + " -> " + loggableURL(next));
    --t->redirectsLeft;
    s.url = next;
    curl_multi_remove_handle(multi_, t->easy);
    // Reports what the answered request moved as progress of its own, before the state is cleared
    // for the next one.
    t->flushProgress();
    auto startedAt = t->startedAt;
    t->resetAttempt();
    t->startedAt = startedAt;  // the deadline covers the whole exchange
    if (!configure(*t)) {
      // Leaves `easy` null, which tells complete() that the handle has already left the multi
      // handle.
      t->releaseEasy();
      t->fail(kUnableToCreateRequestErrorType, "Unable to create request (bad url?)");
      return RedirectStep::Failed;
    }
    curl_multi_add_handle(multi_, t->easy);
    return RedirectStep::Followed;
  }

  void complete(const std::shared_ptr<Transfer>& t, CURLcode result) {
    if (result == CURLE_OK && !t->failCode && t->redirectPending) {
      if (followRedirect(t) == RedirectStep::Followed) return;
      // Failures found before the handle was taken out leave `easy` set and go on to the common
      // ending below; this branch is for those after it.
      if (!t->easy) {
        running_.erase(t);
        TransferEvent e;
        e.errorCode = t->failCode;
        e.errorMessage = t->failMessage;
        t->emit(std::move(e));
        ended_.push_back(t);
        return;
      }
    }
    // An answer without a body does not reach onWrite(), so its headers event and, for a download,
    // the empty file come about here.
    if (result == CURLE_OK && !t->failCode) t->beginBody();
    if (t->inlineBody) {
      // The last progress callback may come before the last bytes were counted; this picks up the
      // rest.
      curl_off_t sent = 0;
      if (curl_easy_getinfo(t->easy, CURLINFO_SIZE_UPLOAD_T, &sent) == CURLE_OK && sent > t->uploadSeen)
        noteInlineUpload(*t, sent);
    }
    curl_multi_remove_handle(multi_, t->easy);
    // Closing writes out what is still buffered, so it must come before the file is moved.
    t->closeDownload();
    running_.erase(t);
    t->flushProgress();

    TransferEvent e;
    // failCode goes first, as it names the cause; libcurl's own result would then just say that a
    // callback aborted.
    if (t->failCode) {
      e.errorCode = t->failCode;
      e.errorMessage = t->failMessage;
    } else if (result != CURLE_OK) {
      e.errorCode = mapCurlCode(result);
      e.errorMessage = curl_easy_strerror(result);
    } else {
      e.kind = TransferEvent::Kind::Finished;
      e.status = t->status;
      e.headers = t->headers;
      e.body = std::move(t->body);
      if (!t->spec.downloadTemp.empty()) {
        if (t->downloadTo2xx) {
          if (!moveIntoPlace(t->spec.downloadTemp, t->spec.downloadDestination)) {
            // Starts from a blank event, so the status, headers and body of the success do not go
            // out with the error.
            e = TransferEvent();
            e.errorCode = kFileManagementError;
            e.errorMessage = "Failed to move the download into place";
          }
        } else if (t->spec.downloadTemp != t->spec.downloadDestination) {
          // An error page is no part of the file (an appended file keeps what it had).
          FileManager::removeItemAtPath(t->spec.downloadTemp);
        }
      }
    }
    // A request that got no answer says why, where a user sees it.
    if (e.kind == TransferEvent::Kind::Finished)
      tellTransferEnd(t->spec.method + " " + loggableURL(t->spec.url) + " " + std::to_string(t->status), true, "");
    else
      tellTransferEnd(t->spec.method + " " + loggableURL(t->spec.url), false, e.errorMessage);
    t->releaseEasy();
    t->emit(std::move(e));
    ended_.push_back(t);
  }

  // Gives true at once when the download was written straight to its destination or none is named.
  static bool moveIntoPlace(const std::string& temp, const std::string& destination) {
    if (destination.empty() || destination == temp) return true;
    if (FileManager::fileExistsAtPath(destination)) FileManager::removeItemAtPath(destination);
    if (std::rename(temp.c_str(), destination.c_str()) == 0) return true;
    // A rename cannot cross file systems; then the file is copied, and the temporary one is
    // removed only if the copy succeeded.
    return FileManager::copyItemAtPath(temp, destination) && FileManager::removeItemAtPath(temp);
  }

  CURLM* multi_ = nullptr;
  CURLSH* share_ = nullptr;
  std::string noProxy_ = noProxyList();
  // Guards the queues, thread_, stopping_ and extraCA_. The sets of running and ended transfers
  // need no lock, as only the network thread touches them.
  std::mutex mutex_;
  std::thread thread_;
  std::thread::id threadId_;
  bool stopping_ = false;
  std::string extraCA_;
  std::vector<std::shared_ptr<Transfer>> incoming_, cancels_;
  std::vector<std::function<void()>> commands_;
  std::set<std::shared_ptr<Transfer>> running_;
  std::vector<std::shared_ptr<Transfer>> ended_;  // events still to hand over
};

}  // namespace

std::shared_ptr<Transfer> submit(TransferSpec spec, EventSink sink) {
  return Engine::shared().submit(std::move(spec), std::move(sink));
}
void cancel(const std::shared_ptr<Transfer>& transfer) { Engine::shared().cancel(transfer); }
// `fn` runs on the network thread and the caller waits for it, so it should be short: no transfer
// moves meanwhile.
void withCookieShare(const std::function<void(CURLSH*)>& fn) { Engine::shared().runCommand(fn); }
void setExtraCertificateAuthorityFile(const std::string& path) { Engine::shared().setExtraCA(path); }
void stopEngine() { Engine::shared().stop(); }

}  // namespace platform::net::detail
