#pragma once
// A fake HTTP server on 127.0.0.1 and a free port, for tests and for the
// demo back end: routes by method and exact path, every request recorded,
// helpers for JSON answers, statuses, gzip, bounded delays and stalls, and
// file routes with or without Range. Serves on its own thread; stopped in its
// destructor.
#include "platform/core/Value.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace platform::testing {

struct CaseInsensitiveCompare {
  bool operator()(const std::string& a, const std::string& b) const;
};

class FakeServer {
 public:
  struct FilePart {
    std::string fileName;
    std::string contentType;
    std::string content;
  };

  struct Request {
    std::string method;
    std::string path;
    std::string target;  // path and raw query as sent
    std::multimap<std::string, std::string> query;  // decoded
    std::multimap<std::string, std::string, CaseInsensitiveCompare> headers;
    std::string body;  // after any Content-Encoding was undone
    // URL-encoded form values and the plain fields of a multipart body.
    std::vector<std::pair<std::string, std::string>> form;
    std::map<std::string, FilePart> files;  // multipart parts with a file name
    std::string remoteAddress;

    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const { return headers.count(name) > 0; }
    std::optional<std::string> formValue(const std::string& name) const;
    // The body read as JSON (nothing when it is not JSON).
    std::optional<Value> json() const;
  };

  struct Response {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    std::vector<std::pair<std::string, std::string>> headers;
    bool gzip = false;     // sent gzip-compressed with Content-Encoding
    double delay = 0;      // seconds before answering (bounded by kMaxDelay)
    bool stall = false;    // never answers; released when the server stops
    // Sends the headers and this many body bytes, then stalls.
    std::optional<size_t> stallAfterBytes;
    // Hostile answers (see HostileServers.h). The body goes out this many
    // bytes at a time, one piece every `trickleInterval` seconds.
    size_t trickleBytes = 0;
    double trickleInterval = 1;
    // A body of this many `fillByte`s, made while it is sent: an answer
    // larger than memory. With `gzip` it is compressed as it goes (a bomb),
    // in chunks of unknown length.
    long long generatedLength = 0;
    char fillByte = ' ';
    // A body kept elsewhere (a stored file), sent from `sharedFrom` on
    // without a copy per request; `body` is then unused.
    std::shared_ptr<const std::string> shared;
    size_t sharedFrom = 0;
  };

  using Handler = std::function<Response(const Request&)>;

  static constexpr double kMaxDelay = 30;
  static constexpr size_t kDefaultWorkerThreads = 128;

  // The worker threads of each server started from now on (at least one).
  static void setWorkerThreads(size_t count);
  static size_t workerThreads();
  // Runs `wait`, a handler's wait for something other than its request (an
  // answer held back), with the handler's worker set aside: while it waits
  // another worker may serve in its place.
  static void waitAside(const std::function<void()>& wait);

  FakeServer();
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  // One route for a method and an exact path; a later one replaces it.
  void on(const std::string& method, const std::string& path, Handler handler);
  // Serves `content` at `path` for GET; with `honourRange` a "Range:
  // bytes=n-" gets a 206 with Content-Range, else always a 200.
  void serveFile(const std::string& path, std::string content, bool honourRange = true);
  // Every path not routed answers this (404 by default).
  void setFallback(Handler handler);
  // Answers one request another listener took (the TLS servers of
  // HostileServers.h), recorded and routed as this server's own.
  void serve(const httplib::Request& request, httplib::Response& response);

  // Binds `host` (127.0.0.1 unless given; any 127.x.y.z is another host on
  // loopback) on a free port (or `port` when given) and serves.
  [[nodiscard]] bool start(int port = 0, const std::string& host = "127.0.0.1");
  void stop();
  bool isRunning() const;
  int port() const { return port_; }
  // "http://<host>:<port>"
  std::string baseURL() const;

  // Every request in order; past 64 MiB of bodies and files in the log the
  // oldest requests keep all but their body and their files' contents.
  std::vector<Request> requests() const;
  std::vector<Request> requestsTo(const std::string& path) const;
  std::optional<Request> lastRequest(const std::string& path = {}) const;
  size_t requestCount(const std::string& path = {}) const;
  void clearRequests();
  // Waits (real time) until `count` requests were recorded.
  bool waitForRequests(size_t count, double timeout = 5) const;

  static Response json(const Value& value, int status = 200);
  static Response text(std::string body, int status = 200, std::string contentType = "text/plain");
  static Response statusOnly(int status);
  static Response redirect(const std::string& location, int status = 302);
  // A stored file's answer without a copy of it: whole (200), or from the
  // start of a "Range: bytes=n-" (206 with Content-Range; 416 past its end).
  static Response sharedFile(std::shared_ptr<const std::string> file, const std::string& range,
                             std::string contentType = "application/octet-stream");

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  std::string host_ = "127.0.0.1";
};

// The non-empty items of a comma-separated list ("a,,b" gives a and b), as
// the servers take lists of ids and names in one parameter.
std::vector<std::string> commaList(const std::string& text);

}  // namespace platform::testing
