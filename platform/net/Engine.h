#pragma once
// The network thread: one libcurl multi handle serving every transfer. Used by
// the request facade; callers of the network layer never see it.
#include "platform/core/Data.h"
#include "platform/net/Headers.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef void CURLSH;

namespace platform::net::detail {

// The request body, produced piece by piece for libcurl's read callback, so
// files are streamed and upload progress counts what really went out.
class BodySource {
 public:
  virtual ~BodySource() = default;
  // Bytes copied into `buffer` (0 at the end); a negative value on a read error.
  virtual long long read(char* buffer, size_t size) = 0;
  // Back to the first byte (redirects, retries).
  virtual bool rewind() = 0;
  virtual long long length() const = 0;
};

// One piece of a body: literal bytes, or the whole of a file.
struct BodySegment {
  std::string bytes;
  std::string filePath;
  long long fileSize = 0;
};

std::unique_ptr<BodySource> memoryBody(Data data);
std::unique_ptr<BodySource> segmentedBody(std::vector<BodySegment> segments);

// What an answer kept in memory may hold unless the request says otherwise.
inline constexpr long long kDefaultMaxResponseBytes = 8LL << 20;

struct TransferSpec {
  std::string method = "GET";
  std::string url;
  // A "Cookie" header joins the jar's cookies in one header line.
  std::vector<std::pair<std::string, std::string>> headers;
  std::unique_ptr<BodySource> body;
  // Seconds. The whole exchange (redirects included) must end within it,
  // unless `longTransfer`; and it fails after this long without a byte, or
  // with fewer than kLowSpeedBytesPerSecond on average over that long.
  double timeout = 10;
  bool longTransfer = false;
  // Bytes of answer body kept in memory (inflated); a larger answer fails.
  // A download's 2xx body goes to its file and is bounded only by the
  // inflation ratio.
  long long maxResponseBytes = kDefaultMaxResponseBytes;
  int retriesOnTimeout = 0;
  bool acceptCompressed = true;
  bool persistent = true;
  bool useCookies = true;
  // Download: the body goes to `downloadTemp` and moves to `downloadDestination`
  // for a 2xx answer. With `resumeOffset` >= 0 a 206 must start there and is
  // appended; a 200 starts the file over.
  std::string downloadTemp;
  std::string downloadDestination;
  long long resumeOffset = -1;
};

struct TransferEvent {
  enum class Kind { Headers, Progress, Finished, Failed };
  Kind kind = Kind::Failed;
  int status = 0;
  Headers headers;
  long long contentLength = -1;
  long long sentDelta = 0;
  long long receivedDelta = 0;
  Data body;  // the answer, unless it went to a download file
  int errorCode = 0;
  std::string errorMessage;
};

class Transfer;
// Called on the network thread with what happened since the last call, in
// order: Headers once, Progress (at most 20 a second, summing to the totals),
// then Finished or Failed once. One call per turn of the network loop, so a
// small answer reaches its caller in one hand-off.
using EventSink = std::function<void(std::vector<TransferEvent>)>;

std::shared_ptr<Transfer> submit(TransferSpec spec, EventSink sink);
// No event follows once the network thread has seen it (events already sent
// may still arrive; callers ignore them).
void cancel(const std::shared_ptr<Transfer>& transfer);

// Why a header may not go on the wire (a line break or NUL would end it and
// start another header, or another request); nothing when it may.
std::optional<std::string> headerFault(const std::string& name, const std::string& value);

// Runs `fn` on the network thread with the shared cookie handle and waits.
void withCookieShare(const std::function<void(CURLSH*)>& fn);

// An extra certificate authority file for every later transfer (tests);
// empty goes back to the system bundle only.
void setExtraCertificateAuthorityFile(const std::string& path);

// Stops the network thread after cancelling what runs (shutdown).
void stopEngine();

}  // namespace platform::net::detail
