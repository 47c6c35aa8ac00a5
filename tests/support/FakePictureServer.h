#pragma once
// The fake picture server on the fake-server kit: the pictures of avatars,
// feed thumbnails and chat pictures as a file server would hand them out.
// Any "/pictures/<w>x<h>/<name>.<jpg|png|gif>" path answers a picture of
// that pixel size drawn in a colour of its name (a GIF with three frames),
// parameters after an "&" left aside;
// other pictures and broken answers can be added by path. Every request is
// recorded by the kit.
#include "support/FakeServer.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace platform::testing {

class FakePictureServer {
 public:
  FakePictureServer();

  [[nodiscard]] bool start(int port = 0) { return server_.start(port); }
  void stop() { server_.stop(); }
  std::string baseURL() const { return server_.baseURL(); }
  FakeServer& server() { return server_; }

  // The URL of a generated picture.
  std::string pictureURL(int width, int height, const std::string& name, const std::string& extension = "jpg") const;
  // The bytes a generated path answers (nothing for a path of no picture).
  static std::optional<std::string> generatedPicture(const std::string& path);

  // The static-map service: "/staticmap?size=<w>*<h>&…" answers a PNG of
  // that size (a map of no size, or over 4096, is a 404).
  static constexpr const char* kStaticMapPath = "/staticmap";
  std::string staticMapBaseURL() const { return baseURL() + kStaticMapPath; }
  static std::optional<std::string> staticMapPicture(const std::string& size);

  // Answers `body` at `path` with a status and a type, after `delay` seconds.
  void addPicture(const std::string& path, std::string body, std::string contentType = "image/jpeg",
                  int status = 200, double delay = 0);
  // A delay before every answer (bounded by the kit).
  void setDelay(double seconds);
  std::size_t requestCount(const std::string& path = {}) const { return server_.requestCount(path); }

 private:
  FakeServer::Response answer(const FakeServer::Request& request);

  FakeServer server_;
  mutable std::mutex mutex_;
  std::map<std::string, FakeServer::Response> added_;
  std::map<std::string, std::string> generated_;
  double delay_ = 0;
};

}  // namespace platform::testing
