/*
 * Draws the requested pictures on the fly and serves them over the fake-server kit. The
 * constructor makes answer() the server's fallback, so a route registered on the server itself
 * goes first. answer() looks among the added pictures, then at the static-map path, then among the
 * pictures already generated. The added pictures, the generated ones and the delay are shared by
 * the server's worker threads under one mutex, which is let go while a picture is drawn.
 */
#include "support/FakePictureServer.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageRenderer.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace platform::testing {

namespace {

// The low three bytes of the shifted hash become red, green and blue: 0x336699 gives 0.6, 0.4 and
// 0.2. The same name and shift give the same colour throughout a run.
platform::ui::Color colourOf(const std::string& name, int shift) {
  auto h = std::hash<std::string>{}(name) >> shift;
  return platform::ui::Color::colorWithRedGreenBlueAlpha((h & 0xff) / 255.0, ((h >> 8) & 0xff) / 255.0,
                                                         ((h >> 16) & 0xff) / 255.0, 1);
}

std::shared_ptr<platform::ui::Image> drawn(int w, int h, const std::string& name, int shift) {
  platform::ui::ImageRenderer r({static_cast<double>(w), static_cast<double>(h)}, true, 1);
  r.context().setFillColor(colourOf(name, shift));
  r.context().fillRect({0, 0, static_cast<double>(w), static_cast<double>(h)});
  // A band across, so scaling shows.
  r.context().setFillColor(colourOf(name + "band", shift));
  // The middle third: at a height of 90 the band runs from 30 to 60.
  r.context().fillRect({0, h / 3.0, static_cast<double>(w), h / 3.0});
  return r.image();
}

}  // namespace

FakePictureServer::FakePictureServer() {
  // The handler keeps this object's address, so the object has to stay where it is while the
  // server answers.
  server_.setFallback([this](const FakeServer::Request& request) { return answer(request); });
}

// Valid once start() has settled the port. The name goes in as it is, so it must hold no "." or
// "/" and at most 128 characters for generatedPicture() to read it back.
std::string FakePictureServer::pictureURL(int width, int height, const std::string& name,
                                          const std::string& extension) const {
  return baseURL() + "/pictures/" + std::to_string(width) + "x" + std::to_string(height) + "/" + name + "." +
         extension;
}

std::optional<std::string> FakePictureServer::generatedPicture(const std::string& path) {
  int w = 0, h = 0, end = 0;
  char name[129] = {0}, extension[9] = {0};
  // The widths 128 and 8 leave room for the closing zero in each buffer. %n isn't counted in the
  // result, so 4 means that both sizes, the name and the extension were read. For
  // "/pictures/120x80/ann.png&spec=180", `end` is 24, the place of the "&".
  if (std::sscanf(path.c_str(), "/pictures/%dx%d/%128[^./].%8[A-Za-z]%n", &w, &h, name, extension, &end) != 4)
    return std::nullopt;
  // Parameters appended to an address without a query ("…/a.png&spec=180",
  // as avatar addresses are asked for) are let go, as a file server would.
  if (path[end] != '\0' && path[end] != '&') return std::nullopt;
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return std::nullopt;
  std::string ext = extension;
  std::optional<Data> bytes;
  if (ext == "jpg" || ext == "jpeg") {
    bytes = platform::ui::JPEGRepresentation(drawn(w, h, name, 0), 0.8);
  } else if (ext == "png") {
    bytes = platform::ui::PNGRepresentation(drawn(w, h, name, 0));
  } else if (ext == "gif") {
    platform::ui::GifEncoder gif;
    // Shifts of 0, 3 and 6 take other bits of the same hash, which gives the frames their
    // different colours.
    for (int frame = 0; frame < 3; ++frame) gif.addFrame(drawn(w, h, name, frame * 3), 0.1);
    bytes = gif.encode();
  }
  if (!bytes) return std::nullopt;
  return bytes->toString();
}

std::optional<std::string> FakePictureServer::staticMapPicture(const std::string& size) {
  int w = 0, h = 0;
  char rest = 0;
  // The %c catches anything after the height: "300*200" reads two values and passes, "300*200x"
  // reads three and is refused. The limits on the size are left to generatedPicture().
  if (std::sscanf(size.c_str(), "%d*%d%c", &w, &h, &rest) != 2) return std::nullopt;
  return generatedPicture("/pictures/" + std::to_string(w) + "x" + std::to_string(h) + "/staticmap.png");
}

void FakePictureServer::addPicture(const std::string& path, std::string body, std::string contentType, int status,
                                   double delay) {
  FakeServer::Response r;
  r.delay = delay;
  r.status = status;
  r.body = std::move(body);
  r.contentType = std::move(contentType);
  std::lock_guard lock(mutex_);
  added_[path] = std::move(r);
}

void FakePictureServer::setDelay(double seconds) {
  std::lock_guard lock(mutex_);
  delay_ = seconds;
}

FakeServer::Response FakePictureServer::answer(const FakeServer::Request& request) {
  std::unique_lock lock(mutex_);
  double delay = delay_;
  if (auto it = added_.find(request.path); it != added_.end()) {
    auto r = it->second;
    // The longer delay wins: 2 seconds for the picture and 0.5 for the server make 2.
    r.delay = std::max(r.delay, delay);
    return r;
  }
  if (request.path == kStaticMapPath) {
    auto size = request.query.find("size");
    lock.unlock();
    auto map = size == request.query.end() ? std::nullopt : staticMapPicture(size->second);
    if (!map || request.method != "GET") return FakeServer::statusOnly(404);
    auto r = FakeServer::text(*map, 200, "image/png");
    r.delay = delay;
    return r;
  }
  auto cached = generated_.find(request.path);
  std::optional<std::string> body;
  if (cached != generated_.end()) {
    body = cached->second;
  } else {
    // Drawing happens without the lock, so other answers go on meanwhile. Two first requests for
    // one path may both draw it; the later one stores its result over the earlier.
    lock.unlock();
    body = generatedPicture(request.path);
    lock.lock();
    if (body) generated_[request.path] = *body;
  }
  if (!body || request.method != "GET") return FakeServer::statusOnly(404);
  std::string type = request.path.ends_with(".png") ? "image/png"
                     : request.path.ends_with(".gif") ? "image/gif"
                                                       : "image/jpeg";
  auto r = FakeServer::text(*body, 200, type);
  r.delay = delay;
  return r;
}

}  // namespace platform::testing
