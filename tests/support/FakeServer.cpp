/*
 * Runs a real HTTP server that records what it is asked and answers from handlers chosen by method
 * and path. Impl::handle() turns the library's request into a Request, logs it, picks the route or
 * the fallback under the lock, runs it without the lock and sends the Response in the way its
 * fields ask for. One mutex guards the routes, the log and the stopping flag; one condition wakes
 * both callers waiting for requests and answers being held back. stop() raises that flag before it
 * stops the library, so held answers end early and the threads can be joined.
 */
#include "support/FakeServer.h"

#include "platform/core/Json.h"
#include "platform/core/Text.h"
#include "support/RunLoopDriving.h"

#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/socket.h>

namespace platform::testing {

namespace {
// Connections the kernel queues before the server accepts them.
constexpr int kListenBacklog = 256;
}  // namespace

// Keys that differ only in letter case are neither less nor greater, so a map ordered by this
// finds "openToken" under "OPENTOKEN". The cast matters: std::tolower is undefined for a negative
// char.
bool CaseInsensitiveCompare::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// A missing header and an empty one both give "".
std::string FakeServer::Request::header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

// The first of several fields with the same name wins.
std::optional<std::string> FakeServer::Request::formValue(const std::string& name) const {
  for (const auto& [k, v] : form)
    if (k == name) return v;
  return std::nullopt;
}

std::optional<Value> FakeServer::Request::json() const { return json::parse(body, {.allowFragments = false}); }

namespace {

std::string fakeServerGzip(const std::string& in) {
  z_stream s{};
  // 15 is the largest window; adding 16 makes zlib write a gzip header and trailer instead of its
  // own.
  deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // The bound leaves room for the whole result, so the single deflate() with Z_FINISH below can
  // complete the stream.
  std::string out(deflateBound(&s, static_cast<uLong>(in.size())) + 32, '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  s.avail_in = static_cast<uInt>(in.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(out.size() - s.avail_out);
  deflateEnd(&s);
  return out;
}

// A gzip stream of `length` copies of one byte, compressed piece by piece
// as it is sent: gigabytes of answer from a few kilobytes of memory.
class GzipFiller {
 public:
  GzipFiller(long long length, char fill) : left_(length), fill_(1 << 20, fill) {
    deflateInit2(&stream_, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  }
  ~GzipFiller() { deflateEnd(&stream_); }
  // Two copies would own one deflate state and end it twice.
  GzipFiller(const GzipFiller&) = delete;
  GzipFiller& operator=(const GzipFiller&) = delete;

  // The next compressed piece; false once the stream has ended.
  bool next(std::string& piece) {
    if (finished_) return false;
    piece.clear();
    unsigned char out[64 * 1024];
    // deflate() may swallow a whole block and put out nothing yet. Blocks are fed until some bytes
    // appear, so the sender isn't handed an empty piece in the middle of the stream.
    while (piece.empty() && !finished_) {
      size_t take = static_cast<size_t>(std::min<long long>(left_, static_cast<long long>(fill_.size())));
      stream_.next_in = reinterpret_cast<Bytef*>(fill_.data());
      stream_.avail_in = static_cast<uInt>(take);
      left_ -= static_cast<long long>(take);
      // The last block ends the stream: a length of 2.5 MiB is fed as 1 MiB, 1 MiB and 0.5 MiB,
      // the last with Z_FINISH.
      int flush = left_ == 0 ? Z_FINISH : Z_NO_FLUSH;
      // A full output buffer means more may be waiting inside zlib, so it is called again. After
      // the last block it goes on until zlib reports the end of the stream.
      do {
        stream_.next_out = out;
        stream_.avail_out = sizeof out;
        int rc = deflate(&stream_, flush);
        piece.append(reinterpret_cast<char*>(out), sizeof out - stream_.avail_out);
        if (rc == Z_STREAM_END) finished_ = true;
      } while (stream_.avail_out == 0 || (flush == Z_FINISH && !finished_));
    }
    // The piece that ends the stream still has to be sent, so this call gives true and the next
    // one false.
    return !piece.empty() || !finished_;
  }

 private:
  z_stream stream_{};
  long long left_;
  std::string fill_;
  bool finished_ = false;
};

// Keeps order and repeats, as a form may need both. "a=1&&b&c=x=y" gives a with "1", b with "" and
// c with "x=y": empty pieces are dropped and only the first "=" divides. A name or value that
// can't be decoded is kept as it came.
std::vector<std::pair<std::string, std::string>> decodePairs(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    if (!piece.empty()) {
      size_t eq = piece.find('=');
      std::string k = piece.substr(0, eq), v = eq == std::string::npos ? "" : piece.substr(eq + 1);
      out.emplace_back(text::percentDecode(k, true).value_or(k), text::percentDecode(v, true).value_or(v));
    }
    start = end + 1;
  }
  return out;
}

}  // namespace

struct FakeServer::Impl {
  httplib::Server server;
  std::thread thread;
  int listeningSocket = -1;
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::map<std::pair<std::string, std::string>, Handler> routes;
  Handler fallback;
  std::vector<Request> recorded;
  // The log keeps every request, but only the latest bodies and files: a
  // bench that uploads pictures for minutes would otherwise hold them all.
  static constexpr size_t kRecordedContentBytes = size_t{64} << 20;
  // The bytes of content still held in the log. Entries before oldestWithContent have been
  // emptied, so the two change together with the log itself.
  size_t recordedContent = 0;
  size_t oldestWithContent = 0;
  bool stopping = false;

  static size_t contentBytes(const Request& r) {
    size_t bytes = r.body.size();
    for (const auto& [name, part] : r.files) bytes += part.content.size();
    return bytes;
  }
  // Under the lock.
  void record(Request r) {
    recordedContent += contentBytes(r);
    recorded.push_back(std::move(r));
    // The newest request keeps its content even when it is over the limit by itself. With three
    // bodies of 30 MiB the total of 90 is too much, so the first is emptied and 60 remain.
    while (recordedContent > kRecordedContentBytes && oldestWithContent + 1 < recorded.size()) {
      Request& old = recorded[oldestWithContent++];
      recordedContent -= contentBytes(old);
      // Swapping with an empty string gives the memory back; clear() could keep it reserved.
      std::string().swap(old.body);
      for (auto& [name, part] : old.files) std::string().swap(part.content);
    }
  }

  bool isStopping() const {
    std::lock_guard lock(mutex);
    return stopping;
  }

  // Waits up to `seconds`, or until the server stops; true when it stops.
  bool waitOrStop(double seconds) {
    std::unique_lock lock(mutex);
    // The condition is also notified for each new request, so the flag is tested at every wake and
    // other news doesn't cut the wait short.
    return changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopping; });
  }

  // Runs on a worker thread, possibly for several requests at once, so a handler must guard
  // whatever state it shares.
  void handle(const httplib::Request& req, httplib::Response& res) {
    // Routes answer Range themselves (or ignore it): the library must not
    // cut their answers a second time.
    const_cast<httplib::Request&>(req).ranges.clear();
    Request r;
    r.method = req.method;
    r.path = req.path;
    r.target = req.target;
    r.remoteAddress = req.remote_addr;
    for (const auto& [k, v] : req.headers) r.headers.emplace(k, v);
    r.body = req.body;
    if (auto q = req.target.find('?'); q != std::string::npos)
      for (auto& [k, v] : decodePairs(req.target.substr(q + 1))) r.query.emplace(k, v);
    std::string type = req.get_header_value("Content-Type");
    if (type.starts_with("application/x-www-form-urlencoded")) r.form = decodePairs(req.body);
    for (const auto& [name, part] : req.files) {
      // A multipart part without a file name is an ordinary field. Files are kept by field name,
      // so a later file under the same name replaces the earlier one.
      if (part.filename.empty()) r.form.emplace_back(name, part.content);
      else r.files[name] = {part.filename, part.content_type, part.content};
    }

    // Copied out under the lock and called after it is released, so a handler may itself read the
    // log or register routes without a deadlock.
    Handler handler;
    {
      std::lock_guard lock(mutex);
      // Logged before the handler runs, so a test can wait for a request whose answer is still
      // being held back.
      record(r);
      if (auto it = routes.find({r.method, r.path}); it != routes.end()) handler = it->second;
      else handler = fallback;
    }
    changed.notify_all();
    Response answer = handler ? handler(r) : FakeServer::statusOnly(404);

    // Nothing is sent until the server stops or the longest delay is over, and then a 503.
    if (answer.stall) {
      waitOrStop(kMaxDelay);
      res.status = 503;
      return;
    }
    // When the delay simply runs out the answer goes on as usual; the 503 is for a server stopping
    // meanwhile.
    if (answer.delay > 0 && waitOrStop(std::min(answer.delay, kMaxDelay))) {
      res.status = 503;
      return;
    }
    res.status = answer.status;
    for (const auto& [k, v] : answer.headers) res.set_header(k, v);
    if (answer.shared && !answer.gzip && answer.trickleBytes == 0 && !answer.stallAfterBytes) {
      // Large stored files go out from where they are kept: a copy per
      // request would be freed on one of many worker threads, each of which
      // keeps its own heap.
      auto shared = answer.shared;
      // Bounded by the size, so the subtraction for the length below can't wrap around.
      size_t from = std::min(answer.sharedFrom, shared->size());
      res.set_content_provider(shared->size() - from, answer.contentType,
                               [shared, from](size_t offset, size_t length, httplib::DataSink& sink) {
                                 return sink.write(shared->data() + from + offset, length);
                               });
      return;
    }
    std::string body = answer.shared ? answer.shared->substr(std::min(answer.sharedFrom, answer.shared->size()))
                                     : std::move(answer.body);
    // Compressed before the ways of sending below, so trickleBytes and stallAfterBytes count
    // compressed bytes. Those ways exclude each other, and the first that applies is taken.
    if (answer.gzip) {
      body = fakeServerGzip(body);
      res.set_header("Content-Encoding", "gzip");
    }
    if (answer.trickleBytes > 0) {
      auto shared = std::make_shared<std::string>(std::move(body));
      size_t step = answer.trickleBytes;
      double interval = answer.trickleInterval;
      res.set_content_provider(shared->size(), answer.contentType,
                               [this, shared, step, interval](size_t offset, size_t, httplib::DataSink& sink) {
                                 // The library calls this again with the next offset until the
                                 // whole length is sent. In steps of 10, a body of 25 bytes goes
                                 // out as 10, 10 and 5, with a wait before the second and the
                                 // third. Returning false breaks the connection off.
                                 if (offset > 0 && waitOrStop(interval)) return false;
                                 size_t n = std::min(step, shared->size() - offset);
                                 return sink.write(shared->data() + offset, n);
                               });
      return;
    }
    if (answer.generatedLength > 0 && answer.gzip) {  // Content-Encoding is set above
      auto bomb = std::make_shared<GzipFiller>(answer.generatedLength, answer.fillByte);
      // Sent in chunks because the compressed length isn't known beforehand.
      res.set_chunked_content_provider(answer.contentType, [this, bomb](size_t, httplib::DataSink& sink) {
        std::string piece;
        if (!bomb->next(piece)) {
          sink.done();
          return true;
        }
        // Tested at each piece, so a very long answer doesn't hold up stop().
        return !isStopping() && sink.write(piece.data(), piece.size());
      });
      return;
    }
    if (answer.generatedLength > 0) {
      auto fill = std::make_shared<std::string>(64 * 1024, answer.fillByte);
      res.set_content_provider(static_cast<size_t>(answer.generatedLength), answer.contentType,
                               [this, fill](size_t offset, size_t length, httplib::DataSink& sink) {
                                 (void)offset;
                                 // One small block is sent over and over: 150000 bytes go out as
                                 // 65536, 65536 and 18928.
                                 return !isStopping() && sink.write(fill->data(), std::min(length, fill->size()));
                               });
      return;
    }
    if (answer.stallAfterBytes) {
      size_t first = std::min(*answer.stallAfterBytes, body.size());
      auto shared = std::make_shared<std::string>(std::move(body));
      res.set_content_provider(shared->size(), answer.contentType,
                               [this, shared, first](size_t offset, size_t, httplib::DataSink& sink) {
                                 // The headers promise the whole body. With 100 bytes and a stall
                                 // after 40, the client gets 40, waits, and then sees the
                                 // connection end early. If the stall point is at or past the end,
                                 // the body arrives complete.
                                 if (offset < first) {
                                   sink.write(shared->data() + offset, first - offset);
                                   return true;
                                 }
                                 waitOrStop(kMaxDelay);
                                 return false;
                               });
      return;
    }
    res.set_content(body, answer.contentType);
  }
};

namespace {
// Shared by all servers of the process. A server reads it when its worker queue is made, so set it
// before start().
std::atomic<size_t> gFakeServerWorkers{FakeServer::kDefaultWorkerThreads};

// The server's workers: at most `limit` serve at once, started as requests
// come. A worker whose handler waits on something outside the request (a
// held answer) steps aside and another may start in its place, so waiting
// answers never take the server's own routes from it.
class FakeServerWorkers : public httplib::TaskQueue {
 public:
  explicit FakeServerWorkers(size_t limit) : limit_(limit) {}
  ~FakeServerWorkers() override = default;

  void enqueue(std::function<void()> fn) override {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(fn));
    startWhereNeeded();
    changed_.notify_one();
  }

  void shutdown() override {
    {
      // Set under the lock, so a worker about to sleep can't miss it.
      std::lock_guard lock(mutex_);
      shutdown_ = true;
    }
    changed_.notify_all();
    // Joined without the lock, which the workers need in order to leave. The list can't grow
    // meanwhile, as no thread is started after shutdown_. Jobs still queued are run first.
    for (auto& t : threads_) t.join();
  }

  void stepAside(bool aside) {
    std::lock_guard lock(mutex_);
    if (!aside) {
      --aside_;
      return;
    }
    ++aside_;
    // The raised limit may let a job that is already queued start a thread at once.
    startWhereNeeded();
  }

  // Set on worker threads as they begin and null on others, which is how waitAside() knows whether
  // it has a place to give up.
  static thread_local FakeServerWorkers* current;

 private:
  // Called with the lock held.
  void startWhereNeeded() {
    // No thread is started while the idle ones can take all the queued jobs. With a limit of 4 and
    // one worker aside, up to 5 threads may exist.
    if (shutdown_ || jobs_.size() <= idle_ || threads_.size() >= limit_ + aside_) return;
    threads_.emplace_back([this] { run(); });
  }

  void run() {
    current = this;
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      changed_.wait(lock, [&] { return !jobs_.empty() || shutdown_; });
      --idle_;
      // Woken with no job left means shutdown.
      if (jobs_.empty()) return;
      auto fn = std::move(jobs_.front());
      jobs_.pop_front();
      // The job runs unlocked: other workers can take theirs, and stepAside() called from inside
      // it can take the lock.
      lock.unlock();
      fn();
      lock.lock();
    }
  }

  const size_t limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  size_t idle_ = 0, aside_ = 0;
  bool shutdown_ = false;
};

thread_local FakeServerWorkers* FakeServerWorkers::current = nullptr;
}  // namespace

// For a handler that waits on something outside its request: its place in the pool is free for the
// length of the callback. On a thread that isn't a worker it just waits.
void FakeServer::waitAside(const std::function<void()>& wait) {
  FakeServerWorkers* workers = FakeServerWorkers::current;
  if (workers) workers->stepAside(true);
  wait();
  if (workers) workers->stepAside(false);
}

// At least one, since with a limit of zero no worker would start and no request would be answered.
void FakeServer::setWorkerThreads(size_t count) { gFakeServerWorkers = std::max<size_t>(1, count); }
size_t FakeServer::workerThreads() { return gFakeServerWorkers; }

FakeServer::FakeServer() : impl_(std::make_unique<Impl>()) {
  auto h = [this](const httplib::Request& req, httplib::Response& res) { impl_->handle(req, res); };
  auto& s = impl_->server;
  // Each pattern matches any path, so the choice of route is left to Impl::handle() and unknown
  // paths are logged too.
  s.Get(".*", h);
  s.Post(".*", h);
  s.Put(".*", h);
  s.Delete(".*", h);
  s.Patch(".*", h);
  s.Options(".*", h);
  // Tests: enough workers for a hundred clients at once, each on its own
  // connection; the demo back end sizes them for its one user.
  s.new_task_queue = [] { return new FakeServerWorkers(FakeServer::workerThreads()); };
  // Headers and body go out in separate writes: without this, Nagle's delay
  // meets the client's delayed ACK and every answer waits 40 ms.
  s.set_tcp_nodelay(true);
  // Every answer closes its connection ("Connection: close"): an idle
  // kept-alive connection would hold a worker, and stop() would wait for it
  // to time out (a second per test).
  s.set_keep_alive_max_count(1);
  s.set_keep_alive_timeout(1);
  s.set_payload_max_length(64u << 20);
  // The listening socket, so that start() can widen its queue of waiting
  // connections (the library listens with room for 5: a hundred clients
  // connecting at once would wait a second for their SYN to be sent again).
  // Address reuse only, so a server started again binds its port past the
  // old connections' TIME_WAIT; not port reuse (the library's default), with
  // which a second server on a port in use would share it silently.
  s.set_socket_options([this](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    impl_->listeningSocket = sock;
  });
}

// The serving thread has to be joined before Impl goes, as destroying a joinable std::thread ends
// the program.
FakeServer::~FakeServer() { stop(); }

// Passes a request from another library server through the same log and routes, without this
// server listening.
void FakeServer::serve(const httplib::Request& request, httplib::Response& response) { impl_->handle(request, response); }

// Replaces an earlier handler for the same method and path. The path is compared exactly, without
// the query. It may be called while the server runs.
void FakeServer::on(const std::string& method, const std::string& path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[{method, path}] = std::move(handler);
}

void FakeServer::setFallback(Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->fallback = std::move(handler);
}

// The content is kept once and shared by the answers. Without honourRange a Range header is
// ignored and the whole file goes out.
void FakeServer::serveFile(const std::string& path, std::string content, bool honourRange) {
  auto file = std::make_shared<const std::string>(std::move(content));
  on("GET", path, [file, honourRange](const Request& r) {
    return honourRange ? sharedFile(file, r.header("Range")) : sharedFile(file, {});
  });
}

// Answers from the asked start to the end of the file: "bytes=100-" on 250 bytes gives a 206 with
// "bytes 100-249/250". A range that doesn't begin with "bytes=" gets the whole file.
FakeServer::Response FakeServer::sharedFile(std::shared_ptr<const std::string> file, const std::string& range,
                                            std::string contentType) {
  Response res;
  res.contentType = std::move(contentType);
  if (range.starts_with("bytes=")) {
    char* end = nullptr;
    unsigned long long start = std::strtoull(range.c_str() + 6, &end, 10);
    // Refuses a range without digits, one without a dash after them, and a start at or past the
    // end. An empty file therefore refuses every byte range, which also keeps size() - 1 below
    // from wrapping around.
    if (end == range.c_str() + 6 || *end != '-' || start >= file->size()) {
      res = statusOnly(416);
      res.headers.emplace_back("Content-Range", "bytes */" + std::to_string(file->size()));
      return res;
    }
    res.status = 206;
    res.headers.emplace_back("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(file->size() - 1) +
                                                  "/" + std::to_string(file->size()));
    res.sharedFrom = static_cast<size_t>(start);
  }
  res.shared = std::move(file);
  return res;
}

bool FakeServer::start(int port, const std::string& host) {
  // A running server keeps its port and host; the arguments are then ignored.
  if (isRunning()) return true;
  {
    std::lock_guard lock(impl_->mutex);
    // Lowered again so that a server can be started after stop(); otherwise delayed answers would
    // end at once with a 503.
    impl_->stopping = false;
  }
  auto& s = impl_->server;
  host_ = host;
  if (port > 0) {
    if (!s.bind_to_port(host.c_str(), port)) return false;
    port_ = port;
  } else {
    port_ = s.bind_to_any_port(host.c_str());
    if (port_ <= 0) return false;
  }
  // Binding has already made the socket listen; this second call changes the length of its queue.
  if (impl_->listeningSocket >= 0) ::listen(impl_->listeningSocket, kListenBacklog);
  // listen_after_bind() blocks until the server stops, so it gets a thread of its own, and start()
  // waits up to a second for it to be running.
  impl_->thread = std::thread([&s] { s.listen_after_bind(); });
  return platform::testing::pollUntil([&s] { return s.is_running(); }, std::chrono::seconds(1), std::chrono::milliseconds(2));
}

void FakeServer::stop() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  // Held answers must be woken before the join: the library waits for its workers, and a stalled
  // one would otherwise keep it until its delay ran out. A second stop() finds no thread to join
  // and does nothing more.
  impl_->changed.notify_all();
  if (impl_->thread.joinable()) {
    impl_->server.stop();
    impl_->thread.join();
  }
}

bool FakeServer::isRunning() const { return impl_->server.is_running(); }

// With port 0 the port is chosen in start(), so ask for the address after that.
std::string FakeServer::baseURL() const { return "http://" + host_ + ":" + std::to_string(port_); }

// A copy, so the caller can read it while new requests arrive.
std::vector<FakeServer::Request> FakeServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->recorded;
}

std::vector<FakeServer::Request> FakeServer::requestsTo(const std::string& path) const {
  std::vector<Request> out;
  for (auto& r : requests())
    if (r.path == path) out.push_back(r);
  return out;
}

std::optional<FakeServer::Request> FakeServer::lastRequest(const std::string& path) const {
  std::lock_guard lock(impl_->mutex);
  // Searched from the newest back; an empty path accepts any request.
  for (auto it = impl_->recorded.rbegin(); it != impl_->recorded.rend(); ++it)
    if (path.empty() || it->path == path) return *it;
  return std::nullopt;
}

size_t FakeServer::requestCount(const std::string& path) const {
  if (path.empty()) {
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded.size();
  }
  return requestsTo(path).size();
}

void FakeServer::clearRequests() {
  std::lock_guard lock(impl_->mutex);
  // The counters are reset with the log, as oldestWithContent is an index into it.
  impl_->recorded.clear();
  impl_->recordedContent = 0;
  impl_->oldestWithContent = 0;
}

// Counts the requests logged since the last clearRequests(), so it returns at once if enough have
// already come; false means the time ran out.
bool FakeServer::waitForRequests(size_t count, double timeout) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->changed.wait_for(lock, std::chrono::duration<double>(timeout),
                                 [&] { return impl_->recorded.size() >= count; });
}

FakeServer::Response FakeServer::json(const Value& value, int status) {
  Response r;
  r.status = status;
  // A value that can't be written as JSON goes out as "null", still a valid body.
  r.body = json::write(value).value_or("null");
  r.contentType = "application/json;charset=UTF-8";
  return r;
}

FakeServer::Response FakeServer::text(std::string body, int status, std::string contentType) {
  Response r;
  r.status = status;
  r.body = std::move(body);
  r.contentType = std::move(contentType);
  return r;
}

FakeServer::Response FakeServer::statusOnly(int status) { return text("", status); }

FakeServer::Response FakeServer::redirect(const std::string& location, int status) {
  Response r = statusOnly(status);
  r.headers.emplace_back("Location", location);
  return r;
}

// Empty items are dropped and spaces kept: "a,,b," gives "a" and "b", and an empty text gives an
// empty list.
std::vector<std::string> commaList(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) out.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

}  // namespace platform::testing
