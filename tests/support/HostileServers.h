#pragma once
// Hostile servers of the fake server kit: answers that trickle, answers
// larger than memory, gzip bombs, servers that redirect everything, answers
// carrying a header's line break, and TLS servers with a bad certificate.
// Every client of the system can be tried against them.
#include "support/FakeServer.h"

#include <memory>
#include <string>

namespace platform::testing::hostile {

// A JSON answer sent 2 bytes a second: only an overall deadline ends it.
FakeServer::Response trickle(size_t bytesPerSecond = 2);
// `bytes` of JSON white space, made while they are sent.
FakeServer::Response oversized(long long bytes);
// A gzip answer inflating to `inflatedBytes` (a few kilobytes a gigabyte on the wire).
FakeServer::Response gzipBomb(long long inflatedBytes);
// Every request to `server` is answered with a redirect (`status`) to
// `targetBase` with the same path and query.
void redirectEverything(FakeServer& server, const std::string& targetBase, int status = 302);

// A token as a hostile server hands it out: a line break and a header after
// it, which a client putting it in a header would send as a header of its own.
inline constexpr const char* kInjectedToken = "t0k\r\nX-Injected: 1";
inline constexpr const char* kInjectedHeader = "X-Injected";
// {"success":true,"data":{<key>:kInjectedToken}}
FakeServer::Response headerInjecting(const std::string& key = "token");

// Picture bombs a hostile server hands out: tiny files declaring pictures
// far beyond what may be decoded.
std::string pngBomb();         // 20000 x 20000, a few hundred bytes
std::string jpegBomb();        // a frame header of 20000 x 20000, no scan
std::string bmpBomb();         // 20000 x 20000, headers only
std::string gifScreenBomb();   // a 65535 x 65535 screen, 43 bytes
std::string gifFramesBomb();   // 200 frames of 4000 x 4000, a few kilobytes

// A certificate made for this run, written as PEM files: for `ipAddress`,
// valid from an hour ago for `validDays` days (negative: expired), able to
// act as its own authority. False when OpenSSL refuses a step.
bool makeTestCertificate(const std::string& certPath, const std::string& keyPath, const std::string& commonName,
                         const std::string& ipAddress = "127.0.0.1", int validDays = 1);

// An HTTPS server on 127.0.0.1 and a free port, its routes and answers
// those of a FakeServer (the hostile ones included).
class FakeTlsServer {
 public:
  enum class Certificate {
    Trusted,    // for 127.0.0.1, signed by authorityPath()
    WrongHost,  // signed by authorityPath(), but for 127.0.0.2
    Expired,    // signed by authorityPath(), expired yesterday
  };

  explicit FakeTlsServer(Certificate certificate = Certificate::Trusted);
  ~FakeTlsServer();
  FakeTlsServer(const FakeTlsServer&) = delete;
  FakeTlsServer& operator=(const FakeTlsServer&) = delete;

  void on(const std::string& method, const std::string& path, FakeServer::Handler handler);
  [[nodiscard]] bool start();
  void stop();
  int port() const { return port_; }
  // "https://127.0.0.1:<port>"
  std::string baseURL() const;
  // The certificate file a client trusts to reach this server.
  const std::string& authorityPath() const { return certPath_; }
  size_t requestCount() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  std::string folder_, certPath_, keyPath_;
  int port_ = 0;
};

}  // namespace platform::testing::hostile
