/*
 * Decodes, caches, transforms, draws and encodes pictures held as premultiplied 32-bit ARGB
 * pixels, with a scale and an orientation beside them. Bytes go through decoded, which hands GIFs
 * to giflib and the rest to GdkPixbuf, and holds declared sizes against fixed bounds. Transforming
 * methods return new pictures and leave the receiver as it was. drawInRect applies orientation and
 * caps through cairo, and the encoders rely on it to turn pictures upright first. Loading by name
 * keeps a cache and the resources folder behind one mutex.
 */
#include "platform/ui/Image.h"

#include "platform/core/Testing.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageRenderer.h"
#include "platform/ui/UiLog.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>
#include <mutex>

#if __has_include("platform/core/Bundle.h")
#include "platform/core/Bundle.h"
#endif

namespace platform::ui {

namespace {

// Guards the cache, the folder and both sets of missing names. Files are read and decoded with it
// released, so a slow picture does not hold up other threads.
std::mutex gNamedMutex;
// Hashed: every row asks for its icons by name, under keys that share the
// folder's long prefix.
std::unordered_map<std::string, std::shared_ptr<Image>> gNamed;
std::optional<std::string> gResourcesFolder;
// Names asked for that the resources do not have, for the check that every
// picture a screen loads is shipped.
std::set<std::string> gMissingNames;
// Folder and name of the pictures looked for and not found: the resources
// do not change under a running program, and a screen asks for the same
// names each time it opens (two file checks each).
std::set<std::string> gMissingKeys;

[[maybe_unused]] const bool kResetRegistered = [] {
  platform::testing::registerSingletonReset("ui.images", [] {
    std::lock_guard<std::mutex> lock(gNamedMutex);
    gNamed.clear();
    gResourcesFolder.reset();
    gMissingNames.clear();
    gMissingKeys.clear();
  });
  return true;
}();

// Adding 127 rounds to the nearest: 200 at alpha 128 is 25600 / 255 = 100.4, stored as 100.
inline uint32_t premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  auto pm = [a](uint8_t c) { return static_cast<uint32_t>((c * a + 127) / 255); };
  return (static_cast<uint32_t>(a) << 24) | (pm(r) << 16) | (pm(g) << 8) | pm(b);
}

// The way back loses a little: 100 at alpha 128 gives (25500 + 64) / 128 = 199, not the 200 it
// came from. Alpha 0 gives black, since the colour cannot be recovered, and a channel above its
// alpha is held at 255.
inline void unpremultiply(uint32_t p, uint8_t out[4]) {
  uint8_t a = p >> 24;
  auto un = [a](uint32_t c) -> uint8_t { return a ? static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a)) : 0; };
  out[0] = un((p >> 16) & 0xff);
  out[1] = un((p >> 8) & 0xff);
  out[2] = un(p & 0xff);
  out[3] = a;
}

std::shared_ptr<Image> fromPixbuf(GdkPixbuf* pb, double scale) {
  int w = gdk_pixbuf_get_width(pb), h = gdk_pixbuf_get_height(pb);
  int n = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
  bool alpha = gdk_pixbuf_get_has_alpha(pb);
  const guchar* src = gdk_pixbuf_read_pixels(pb);
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // Rows are found by the stride, which may be longer than w * n because of padding.
    const guchar* row = src + static_cast<size_t>(y) * stride;
    for (int x = 0; x < w; ++x) {
      const guchar* p = row + x * n;
      px[static_cast<size_t>(y) * w + x] = premultiply(p[0], p[1], p[2], alpha ? p[3] : 255);
    }
  }
  auto orientation = ImageOrientation::Up;
  // The pixels stay as they are stored; only the turn is noted, and drawing applies it. An absent
  // or unknown value means upright.
  if (const char* o = gdk_pixbuf_get_option(pb, "orientation")) {
    switch (std::atoi(o)) {
      case 2: orientation = ImageOrientation::UpMirrored; break;
      case 3: orientation = ImageOrientation::Down; break;
      case 4: orientation = ImageOrientation::DownMirrored; break;
      case 5: orientation = ImageOrientation::LeftMirrored; break;
      case 6: orientation = ImageOrientation::Right; break;
      case 7: orientation = ImageOrientation::RightMirrored; break;
      case 8: orientation = ImageOrientation::Left; break;
      default: break;
    }
  }
  return Image::imageWithPixels(w, h, std::move(px), scale, orientation);
}

// The caller owns the result and must unref it; null when the memory cannot be had. The channels
// are no longer multiplied by alpha, as GdkPixbuf expects.
GdkPixbuf* toPixbuf(const Image& img) {
  int w = img.pixelWidth(), h = img.pixelHeight();
  GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, w, h);
  if (!pb) return nullptr;
  int stride = gdk_pixbuf_get_rowstride(pb);
  guchar* dst = gdk_pixbuf_get_pixels(pb);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) unpremultiply(img.pixels()[static_cast<size_t>(y) * w + x], dst + y * stride + x * 4);
  return pb;
}

// A reading position in bytes it does not own. offset never passes length, so the subtraction in
// gifRead cannot wrap.
struct GifReadState {
  const uint8_t* data;
  size_t length;
  size_t offset;
};

int gifRead(GifFileType* gif, GifByteType* buf, int len) {
  auto* s = static_cast<GifReadState*>(gif->UserData);
  // Near the end fewer bytes come back than were asked for, then 0, which giflib takes as a failed
  // read.
  size_t n = std::min<size_t>(static_cast<size_t>(len), s->length - s->offset);
  std::memcpy(buf, s->data + s->offset, n);
  s->offset += n;
  return static_cast<int>(n);
}

// Whether pictures of these declared sizes may be decoded: every side within
// the bound, and all frames' pixels (four bytes each) within the byte bound.
bool imageBoundsFit(long long width, long long height, long long frames) {
  if (width <= 0 || height <= 0) return false;
  if (width > Image::kMaxDecodedSide || height > Image::kMaxDecodedSide) return false;
  // The sides are bounded first, which keeps this product in check. Ten frames of 1000 by 500 need
  // 1000 * 500 * 4 * 10 = 20,000,000 bytes; a frame count of 0 is taken as one.
  return width * height * 4 * std::max(1LL, frames) <= Image::kMaxDecodedBytes;
}

// The declared sizes of a GIF, read from its blocks without decoding them:
// the screen, every frame's rectangle and the number of frames. False when
// a bound is passed; a broken structure is left to giflib to refuse.
bool gifDeclaredSizesFit(const Data& data) {
  const uint8_t* p = data.bytes();
  size_t n = data.length();
  if (n < 13) return true;
  long long width = p[6] | (p[7] << 8), height = p[8] | (p[9] << 8);
  if (!imageBoundsFit(width, height, 1)) return false;
  size_t i = 13;
  // Skips the global colour table when there is one: the low three bits n stand for 2^(n+1)
  // entries of three bytes, so 7 gives 768 bytes.
  if (p[10] & 0x80) i += 3u * (1u << ((p[10] & 7) + 1));
  // Sub-blocks are a length byte and that many bytes, ended by a length of 0. False means the data
  // ran out first; i may then lie past n, which is why it is tested before the next read.
  auto skipSubBlocks = [&] {
    while (i < n) {
      uint8_t length = p[i++];
      if (length == 0) return true;
      i += length;
    }
    return false;
  };
  long long frames = 0, rasterBytes = 0;
  while (i < n) {
    uint8_t block = p[i++];
    if (block == 0x21) {  // an extension: its label, then sub-blocks
      ++i;
      if (!skipSubBlocks()) break;
    } else if (block == 0x2C) {  // a frame
      if (i + 9 > n) break;
      long long frameWidth = p[i + 4] | (p[i + 5] << 8), frameHeight = p[i + 6] | (p[i + 7] << 8);
      uint8_t flags = p[i + 8];
      i += 9;
      if (flags & 0x80) i += 3u * (1u << ((flags & 7) + 1));
      ++i;  // the LZW code size
      ++frames;
      // giflib holds each frame's indices (a byte a pixel) besides the
      // composed frames (four bytes a pixel of the screen).
      rasterBytes += frameWidth * frameHeight;
      if (frameWidth > Image::kMaxDecodedSide || frameHeight > Image::kMaxDecodedSide) return false;
      // Tested at every frame, so that a long file is refused as soon as the sum passes the bound.
      if (!imageBoundsFit(width, height, frames) || rasterBytes > Image::kMaxDecodedBytes) return false;
      if (!skipSubBlocks()) break;
    } else {
      break;  // the trailer, or garbage
    }
  }
  return true;
}

// The declared size of a PNG (its IHDR) or a JPEG (its first frame header),
// when the bytes are one; other formats are bounded when their loader
// announces the size.
std::optional<std::pair<long long, long long>> declaredPixelSize(const Data& data) {
  const uint8_t* p = data.bytes();
  size_t n = data.length();
  auto be16 = [&](size_t at) { return static_cast<long long>((p[at] << 8) | p[at + 1]); };
  auto be32 = [&](size_t at) {
    // The top byte is widened to unsigned first, since shifting it by 24 as an int could overflow.
    return static_cast<long long>((static_cast<uint32_t>(p[at]) << 24) | (p[at + 1] << 16) | (p[at + 2] << 8) | p[at + 3]);
  };
  // The signature takes 8 bytes, the chunk's length and type 4 each, so the width starts at 16 and
  // the height at 20.
  if (n >= 24 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(p + 12, "IHDR", 4) == 0)
    return std::pair{be32(16), be32(20)};
  if (n >= 4 && p[0] == 0xFF && p[1] == 0xD8) {
    size_t i = 2;
    while (i + 4 <= n) {
      if (p[i] != 0xFF) return std::nullopt;
      uint8_t marker = p[i + 1];
      if (marker == 0xFF) {  // fill byte
        ++i;
        continue;
      }
      // These markers stand alone, without a length to skip by.
      if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
        i += 2;
        continue;
      }
      if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // scan data before any frame header
      size_t length = static_cast<size_t>(be16(i + 2));
      // The three exceptions lie in the range but carry no frame size.
      bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      // After marker, length and precision the height comes first, at 5, then the width, at 7; the
      // pair returns width first.
      if (frameHeader && i + 9 <= n) return std::pair{be16(i + 7), be16(i + 5)};
      // The length counts its own two bytes but not the marker's, hence the 2. Even a length of 0
      // moves on, so the loop ends.
      i += 2 + length;
    }
  }
  return std::nullopt;
}

// The loader announces the size before it allocates: too large a picture is
// turned into an empty one, which every loader refuses at once.
// A decode that asks for a smaller size gets it from the loader itself (a
// JPEG is then decoded at a fraction of its size, not decoded and scaled).
struct ImageDecodeRequest {
  // Set by the size callback and read by decoded, which shares this one object with it.
  bool refused = false;
  int fillWidth = 0, fillHeight = 0;
};

void imageSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer request) {
  auto& r = *static_cast<ImageDecodeRequest*>(request);
  if (!imageBoundsFit(width, height, 1)) {
    r.refused = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);
    return;
  }
  if (r.fillWidth <= 0 || r.fillHeight <= 0 || width <= 0 || height <= 0) return;
  // The larger ratio makes the picture cover both sides: 4000 by 3000 filling 400 by 400 has 0.1
  // and 0.133, and comes out at 533 by 400.
  double ratio = std::max(static_cast<double>(r.fillWidth) / width, static_cast<double>(r.fillHeight) / height);
  if (ratio >= 1) return;
  gdk_pixbuf_loader_set_size(loader, std::max(1, static_cast<int>(std::round(width * ratio))),
                             std::max(1, static_cast<int>(std::round(height * ratio))));
}

// Frames composed on a canvas with each frame's disposal, as viewers show them.
std::shared_ptr<Image> decodeGif(const Data& data, double scale) {
  if (!gifDeclaredSizesFit(data)) {
    detail::log("a GIF declaring more pixels than may be decoded was refused");
    return nullptr;
  }
  GifReadState st{data.bytes(), data.length(), 0};
  int err = 0;
  GifFileType* gif = DGifOpen(&st, gifRead, &err);
  if (!gif) return nullptr;
  // DGifSlurp decodes all frames at once, which is why the declared sizes had to be checked above.
  // A failure here still has to close the handle.
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1 || gif->SWidth <= 0 || gif->SHeight <= 0) {
    DGifCloseFile(gif, &err);
    return nullptr;
  }
  int W = gif->SWidth, H = gif->SHeight;
  std::vector<uint32_t> canvas(static_cast<size_t>(W) * H, 0);
  std::vector<std::shared_ptr<Image>> frames;
  std::vector<double> delays;
  double total = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    SavedImage& si = gif->SavedImages[i];
    GraphicsControlBlock gcb{};
    // Set before the call below, which leaves the block alone for a frame with no control
    // extension. Zero would make colour 0 see-through; the zero delay turns into 0.1 s further
    // down.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &gcb);
    // A frame's own colours come before the shared ones; a frame with neither is left out.
    ColorMapObject* cmap = si.ImageDesc.ColorMap ? si.ImageDesc.ColorMap : gif->SColorMap;
    if (!cmap) continue;
    std::vector<uint32_t> before;
    // Copied before the frame is drawn, and only in this mode, because it costs a whole canvas.
    if (gcb.DisposalMode == DISPOSE_PREVIOUS) before = canvas;
    const GifImageDesc& d = si.ImageDesc;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        int cx = d.Left + x, cy = d.Top + y;
        // A frame's rectangle may reach past the screen, and those pixels have no place on the
        // canvas.
        if (cx < 0 || cy < 0 || cx >= W || cy >= H) continue;
        int idx = si.RasterBits[static_cast<size_t>(y) * d.Width + x];
        // Skipped pixels keep what earlier frames drew there, which is how a frame can hold only
        // what changed.
        if (idx == gcb.TransparentColor || idx >= cmap->ColorCount) continue;
        const GifColorType& c = cmap->Colors[idx];
        canvas[static_cast<size_t>(cy) * W + cx] = premultiply(c.Red, c.Green, c.Blue, 255);
      }
    // Stored before disposal, with a copy of the canvas, as the next frame goes on drawing on it.
    frames.push_back(Image::imageWithPixels(W, H, canvas, scale));
    double delay = gcb.DelayTime > 1 ? gcb.DelayTime / 100.0 : 0.1;  // browsers treat 0 and 1 as 0.1 s
    total += delay;
    delays.push_back(delay);
    // Clears the frame's own rectangle to transparent, not the whole canvas.
    if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
      for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x) {
          int cx = d.Left + x, cy = d.Top + y;
          if (cx >= 0 && cy >= 0 && cx < W && cy < H) canvas[static_cast<size_t>(cy) * W + cx] = 0;
        }
    } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
      canvas = std::move(before);
    }
  }
  DGifCloseFile(gif, &err);
  if (frames.empty()) return nullptr;
  if (frames.size() == 1) return frames.front();
  (void)total;
  return Image::animatedImageWithImagesDurations(std::move(frames), std::move(delays));
}

bool isGif(const Data& d) { return d.length() >= 6 && std::memcmp(d.bytes(), "GIF8", 4) == 0; }

}  // namespace

// The methods that change only a picture's particulars start from this copy, so a field added to
// the class must be added here or it is lost. The pixels are copied, the frames shared.
std::shared_ptr<Image> Image::copyMeta() const {
  auto img = std::make_shared<Image>();
  img->width_ = width_;
  img->height_ = height_;
  img->scale_ = scale_;
  img->orientation_ = orientation_;
  img->pixels_ = pixels_;
  img->frames_ = frames_;
  img->duration_ = duration_;
  img->frameDurations_ = frameDurations_;
  img->capInsets_ = capInsets_;
  img->leftCap_ = leftCap_;
  img->topCap_ = topCap_;
  img->stretchable_ = stretchable_;
  img->resizingMode_ = resizingMode_;
  return img;
}

void Image::setResourcesFolder(const std::string& path) {
  std::lock_guard<std::mutex> lock(gNamedMutex);
  gResourcesFolder = path;
  gNamed.clear();
  gMissingKeys.clear();
}

namespace {
// Into `out`, reusing its room.
void assignResourcesFolder(std::string& out) {
  {
    // The lock covers only this block and is free again before the default is looked up.
    std::lock_guard<std::mutex> lock(gNamedMutex);
    if (gResourcesFolder) {
      out.assign(*gResourcesFolder);
      return;
    }
  }
#if __has_include("platform/core/Bundle.h")
  out.assign(platform::Bundle::mainBundle()->resourcePath());
#else
  const char* env = std::getenv("PLATFORM_RESOURCES");
  out.assign(env ? env : "app/resources");
#endif
}
}  // namespace

std::string Image::resourcesFolder() {
  std::string folder;
  assignResourcesFolder(folder);
  return folder;
}

void Image::clearNamedCache() {
  std::lock_guard<std::mutex> lock(gNamedMutex);
  gNamed.clear();
  // Forgotten as well, so that a file added since is looked for again. Pictures still held
  // elsewhere live on through their pointers.
  gMissingKeys.clear();
}

std::shared_ptr<Image> Image::imageNamed(const std::string& name) {
  if (name.empty()) return nullptr;
  // Keyed by folder too: tests switch resources folders. A row asks for
  // the same few pictures again and again: the key is built in a buffer of
  // the thread's own, so a name already loaded costs no allocation.
  thread_local std::string lookup;
  assignResourcesFolder(lookup);
  const size_t folderLength = lookup.size();
  // A line feed parts folder and name, so folder "a/b" with name "c" cannot meet "a" with "b/c".
  lookup += '\n';
  lookup += name;
  {
    std::lock_guard<std::mutex> lock(gNamedMutex);
    if (auto it = gNamed.find(lookup); it != gNamed.end()) return it->second;
    if (gMissingKeys.count(lookup)) return nullptr;
  }
  std::string key = lookup;
  namespace fs = std::filesystem;
  fs::path rel(name);
  std::string ext = rel.extension().string();
  std::string stem = (rel.parent_path() / rel.stem()).string();
  if (ext.empty()) ext = ".png";
  if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0) stem.resize(stem.size() - 3);
  fs::path folder(key.substr(0, folderLength));
  std::shared_ptr<Image> found;
  // The double-size file is preferred and carries scale 2, so 40 pixels measure 20 points. If it
  // is missing or does not decode, the plain file is tried.
  for (auto [suffix, scale] : {std::pair<const char*, double>{"@2x", 2.0}, {"", 1.0}}) {
    fs::path p = folder / (stem + suffix + ext);
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) continue;
    auto data = Data::dataWithContentsOfFile(p.string());
    if (data) found = imageWithData(*data, scale);
    if (found) break;
  }
  if (!found) {
    std::lock_guard<std::mutex> lock(gNamedMutex);
    gMissingNames.insert(name);
    gMissingKeys.insert(std::move(key));
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(gNamedMutex);
  gNamed[key] = found;
  return found;
}

namespace testing {
std::vector<std::string> missingImageNames() {
  std::lock_guard<std::mutex> lock(gNamedMutex);
  return {gMissingNames.begin(), gMissingNames.end()};
}
}  // namespace testing

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::string& path) {
  auto data = Data::dataWithContentsOfFile(path);
  if (!data) return nullptr;
  double scale = path.find("@2x.") != std::string::npos ? 2 : 1;
  return imageWithData(*data, scale);
}

std::shared_ptr<Image> Image::imageWithData(const Data& data, double scale) { return decoded(data, scale, 0, 0); }

std::shared_ptr<Image> Image::imageWithDataFillingPixelSize(const Data& data, int width, int height) {
  auto image = decoded(data, 1, width, height);
  // GIFs decode whole; the rest come at the asked size already.
  if (!image || width <= 0 || height <= 0) return image;
  // What the loader already reduced passes through: 533 by 400 for 400 by 400 has ratios 0.75 and
  // 1, so 1 stops it here.
  double ratio = std::max(static_cast<double>(width) / image->pixelWidth(), static_cast<double>(height) / image->pixelHeight());
  if (ratio >= 1) return image;
  return image->scaledToPixelSize(std::max(1, static_cast<int>(std::round(image->pixelWidth() * ratio))),
                                  std::max(1, static_cast<int>(std::round(image->pixelHeight() * ratio))));
}

std::shared_ptr<Image> Image::decoded(const Data& data, double scale, int fillWidth, int fillHeight) {
  if (data.empty()) return nullptr;
  if (isGif(data)) return decodeGif(data, scale);
  // Refused from the header, before the loader sees a byte. Formats whose size is not read here
  // are caught by the size callback.
  if (auto declared = declaredPixelSize(data); declared && !imageBoundsFit(declared->first, declared->second, 1)) {
    detail::log("a picture declaring " + std::to_string(declared->first) + " x " + std::to_string(declared->second) +
                     " pixels was refused");
    return nullptr;
  }
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  ImageDecodeRequest request{false, fillWidth, fillHeight};
  // Connected before the first write, because the size is announced during one.
  g_signal_connect(loader, "size-prepared", G_CALLBACK(imageSizePrepared), &request);
  GError* err = nullptr;
  // In pieces, so that a loader that went on after a refusal stops at the next one.
  constexpr size_t kPiece = 64 * 1024;
  bool ok = true;
  for (size_t at = 0; ok && !request.refused && at < data.length(); at += kPiece)
    ok = gdk_pixbuf_loader_write(loader, data.bytes() + at, std::min(kPiece, data.length() - at), &err);
  // Close comes first in the expression because a loader has to be closed even after a failed
  // write. An error already held must not be overwritten, hence the null.
  ok = gdk_pixbuf_loader_close(loader, ok && !err ? &err : nullptr) && ok && !request.refused;
  std::shared_ptr<Image> img;
  if (ok) {
    // The loader owns the pixbuf, so its pixels are converted before the unref below.
    GdkPixbuf* pb = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pb && imageBoundsFit(gdk_pixbuf_get_width(pb), gdk_pixbuf_get_height(pb), 1)) img = fromPixbuf(pb, scale);
  }
  if (request.refused) detail::log("a picture declaring more pixels than may be decoded was refused");
  if (err) g_error_free(err);
  g_object_unref(loader);
  return img;
}

std::shared_ptr<Image> Image::imageWithPixels(int width, int height, std::vector<uint32_t> pixels, double scale,
                                              ImageOrientation orientation) {
  // Holding the pixel count to width * height lets the drawing and sampling code index without
  // further checks. The negated test on scale also turns away NaN.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height || !(scale > 0))
    return nullptr;
  auto img = std::make_shared<Image>();
  img->width_ = width;
  img->height_ = height;
  img->scale_ = scale;
  img->orientation_ = orientation;
  img->pixels_ = std::move(pixels);
  return img;
}

std::shared_ptr<Image> Image::imageWithColorSize(const Color& color, Size size, double scale) {
  if (scale <= 0) scale = 1;
  int w = std::max(1, static_cast<int>(std::lround(size.width * scale)));
  int h = std::max(1, static_cast<int>(std::lround(size.height * scale)));
  auto c = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  uint32_t p = premultiply(c(color.red()), c(color.green()), c(color.blue()), c(color.alpha()));
  return imageWithPixels(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, p), scale);
}

std::shared_ptr<Image> Image::animatedImageWithImagesDuration(std::vector<std::shared_ptr<Image>> images,
                                                              double duration) {
  // Null frames are dropped first; the first one left supplies the size, the scale and the still
  // pixels.
  images.erase(std::remove(images.begin(), images.end(), nullptr), images.end());
  if (images.empty()) return nullptr;
  auto img = images.front()->copyMeta();
  img->frames_ = std::move(images);
  img->duration_ = duration;
  return img;
}

std::shared_ptr<Image> Image::animatedImageWithImagesDurations(std::vector<std::shared_ptr<Image>> images,
                                                               std::vector<double> delays) {
  if (images.size() != delays.size()) return nullptr;
  double total = 0;
  for (double d : delays) total += d;
  auto img = animatedImageWithImagesDuration(std::move(images), total);
  // The counts differ when null frames were dropped, and the delays no longer match. Three delays
  // of 0.1, 0.2 and 0.3 with one null frame keep the total of 0.6, which frameDurations splits
  // into 0.3 and 0.3.
  if (img && img->frames_.size() == delays.size()) img->frameDurations_ = std::move(delays);
  return img;
}

std::vector<double> Image::frameDurations() const {
  if (frameDurations_.size() == frames_.size()) return frameDurations_;
  if (frames_.empty()) return {};
  return std::vector<double>(frames_.size(), duration_ / static_cast<double>(frames_.size()));
}

Size Image::size() const {
  // In points. For a quarter turn the sides swap: 400 by 300 pixels at scale 2, turned right,
  // measure 150 by 200.
  double w = width_ / scale_, h = height_ / scale_;
  switch (orientation_) {
    case ImageOrientation::Left: case ImageOrientation::Right:
    case ImageOrientation::LeftMirrored: case ImageOrientation::RightMirrored:
      return {h, w};
    default:
      return {w, h};
  }
}

void Image::rgbaAt(int x, int y, uint8_t out[4]) const {
  // Coordinates count pixels as stored, before any orientation; outside them the result is
  // transparent.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  unpremultiply(pixels_[static_cast<size_t>(y) * width_ + x], out);
}

std::shared_ptr<Image> Image::stretchableImageWithLeftCapWidthTopCapHeight(int leftCapWidth, int topCapHeight) const {
  auto img = copyMeta();
  img->leftCap_ = std::max(0, leftCapWidth);
  img->topCap_ = std::max(0, topCapHeight);
  Size s = size();
  // The one point after each cap stretches; the rest is the far cap.
  double right = leftCapWidth > 0 ? std::max(0.0, s.width - leftCapWidth - 1) : 0;
  // With height 21 and a top cap of 10, the bottom cap is 21 - 10 - 1 = 10. Without a cap the far
  // side gets none either, and the whole length stretches.
  double bottom = topCapHeight > 0 ? std::max(0.0, s.height - topCapHeight - 1) : 0;
  img->capInsets_ = {static_cast<double>(img->topCap_), static_cast<double>(img->leftCap_), bottom, right};
  img->stretchable_ = true;
  img->resizingMode_ = ImageResizingMode::Stretch;
  return img;
}

std::shared_ptr<Image> Image::resizableImageWithCapInsets(EdgeInsets insets, ImageResizingMode mode) const {
  auto img = copyMeta();
  img->capInsets_ = insets;
  img->leftCap_ = static_cast<int>(insets.left);
  img->topCap_ = static_cast<int>(insets.top);
  img->stretchable_ = true;
  img->resizingMode_ = mode;
  return img;
}

std::shared_ptr<Image> Image::croppedToPixelRect(const Rect& r) const {
  // Widened to whole pixels, then cut to the bitmap, so the copy below stays inside it. The
  // rectangle is in stored pixels, not points.
  Rect c = r.standardized().integral().intersection({0, 0, static_cast<double>(width_), static_cast<double>(height_)});
  if (c.isEmpty()) return nullptr;
  int x0 = static_cast<int>(c.x()), y0 = static_cast<int>(c.y());
  int w = static_cast<int>(c.width()), h = static_cast<int>(c.height());
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    std::memcpy(&px[static_cast<size_t>(y) * w], &pixels_[static_cast<size_t>(y + y0) * width_ + x0], w * 4);
  return imageWithPixels(w, h, std::move(px), scale_, orientation_);
}

std::shared_ptr<Image> Image::scaledToPixelSize(int w, int h) const {
  if (w <= 0 || h <= 0 || pixels_.empty()) return nullptr;
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  double sx = static_cast<double>(width_) / w, sy = static_cast<double>(height_) / h;
  for (int y = 0; y < h; ++y) {
    // Samples between pixel centres. Halving 4 rows gives sy = 2, and row 0 falls at 0.5 * 2 - 0.5
    // = 0.5, midway between rows 0 and 1. Clamping keeps the border rows from reaching outside.
    double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, height_ - 1.0);
    int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, height_ - 1);
    double ty = fy - y0;
    for (int x = 0; x < w; ++x) {
      double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, width_ - 1.0);
      int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, width_ - 1);
      double tx = fx - x0;
      uint32_t p00 = pixels_[static_cast<size_t>(y0) * width_ + x0], p01 = pixels_[static_cast<size_t>(y0) * width_ + x1];
      uint32_t p10 = pixels_[static_cast<size_t>(y1) * width_ + x0], p11 = pixels_[static_cast<size_t>(y1) * width_ + x1];
      uint32_t v = 0;
      // All four channels are blended premultiplied, so transparent pixels do not tint their
      // neighbours.
      for (int sh = 0; sh < 32; sh += 8) {
        double a = ((p00 >> sh) & 0xff) * (1 - tx) + ((p01 >> sh) & 0xff) * tx;
        double b = ((p10 >> sh) & 0xff) * (1 - tx) + ((p11 >> sh) & 0xff) * tx;
        v |= static_cast<uint32_t>(std::lround(a * (1 - ty) + b * ty)) << sh;
      }
      out[static_cast<size_t>(y) * w + x] = v;
    }
  }
  return imageWithPixels(w, h, std::move(out), scale_, orientation_);
}

std::shared_ptr<Image> Image::imageWithOrientationApplied() const {
  if (orientation_ == ImageOrientation::Up) return copyMeta();
  Size s = size();
  ImageRenderer r(s, false, scale_);
  drawInRect(r.context(), {0, 0, s.width, s.height});
  return r.image();
}

std::shared_ptr<Image> Image::imageWithScale(double scale) const {
  if (!(scale > 0)) return nullptr;
  auto img = copyMeta();
  img->scale_ = scale;
  return img;
}

std::shared_ptr<Image> Image::imageWithOrientation(ImageOrientation o) const {
  auto img = copyMeta();
  img->orientation_ = o;
  return img;
}

namespace {

// Maps the unoriented bitmap (in points) onto the upright rectangle W × H.
void applyOrientation(cairo_t* cr, ImageOrientation o, double W, double H) {
  cairo_matrix_t m;
  switch (o) {
    case ImageOrientation::Up: cairo_matrix_init(&m, 1, 0, 0, 1, 0, 0); break;
    case ImageOrientation::Down: cairo_matrix_init(&m, -1, 0, 0, -1, W, H); break;
    case ImageOrientation::Left: cairo_matrix_init(&m, 0, -1, 1, 0, 0, H); break;
    // Cairo's arguments are xx, yx, xy, yy, x0, y0. This one maps (x, y) to (W - y, x): the
    // bitmap's top left corner lands at the top right, (W, 0).
    case ImageOrientation::Right: cairo_matrix_init(&m, 0, 1, -1, 0, W, 0); break;
    case ImageOrientation::UpMirrored: cairo_matrix_init(&m, -1, 0, 0, 1, W, 0); break;
    case ImageOrientation::DownMirrored: cairo_matrix_init(&m, 1, 0, 0, -1, 0, H); break;
    case ImageOrientation::LeftMirrored: cairo_matrix_init(&m, 0, 1, 1, 0, 0, 0); break;
    case ImageOrientation::RightMirrored: cairo_matrix_init(&m, 0, -1, -1, 0, W, H); break;
  }
  cairo_transform(cr, &m);
}

cairo_operator_t toOperator(BlendMode m) {
  switch (m) {
    case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::SourceAtop: return CAIRO_OPERATOR_ATOP;
    case BlendMode::Copy: return CAIRO_OPERATOR_SOURCE;
    case BlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
    default: return CAIRO_OPERATOR_OVER;
  }
}

// Draws the pixel rectangle `src` of `surface` into `dst` (points), stretched
// or tiled at `scale` pixels per point, within `clip`. The clip is not
// smoothed: two pieces meeting between device pixels then share that pixel
// row out between them instead of each covering it by half, which left a
// faint line of the ground across the picture.
void drawPiece(cairo_t* cr, cairo_surface_t* surface, const Rect& src, const Rect& dst, const Rect& clip, double alpha,
               bool tile, double scale) {
  // An empty piece has nothing to draw and would divide by zero below.
  if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0) return;
  // A surface of its own makes padding and repeating work on this piece alone, without reaching
  // into its neighbours.
  cairo_surface_t* sub = cairo_surface_create_for_rectangle(surface, src.x(), src.y(), src.width(), src.height());
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_rectangle(cr, clip.x(), clip.y(), clip.width(), clip.height());
  cairo_clip(cr);
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(sub);
  cairo_matrix_t m;
  double sx = tile ? scale : src.width() / dst.width(), sy = tile ? scale : src.height() / dst.height();
  // The matrix leads from the target to the picture, hence source over target. For 20 pixels drawn
  // at 10 over 100 points the scale is 0.2: the translation acts first, so 10 gives 0 and 110
  // gives 20.
  cairo_matrix_init_scale(&m, sx, sy);
  cairo_matrix_translate(&m, -dst.x(), -dst.y());
  cairo_pattern_set_matrix(pat, &m);
  cairo_pattern_set_filter(pat, CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(pat, tile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  cairo_set_source(cr, pat);
  if (alpha >= 1) cairo_paint(cr); else cairo_paint_with_alpha(cr, alpha);
  cairo_pattern_destroy(pat);
  cairo_restore(cr);
  cairo_surface_destroy(sub);
}

}  // namespace

void Image::drawInRect(GraphicsContext& g, const Rect& rect, BlendMode mode, double alpha) const {
  if (pixels_.empty() || rect.isEmpty()) return;
  cairo_t* cr = g.cairo();
  // Borrows the pixels without copying; cairo only reads them as a source, and the surface goes
  // before this method returns.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels_.data())), CAIRO_FORMAT_ARGB32, width_, height_,
      width_ * 4);
  cairo_save(cr);
  cairo_set_operator(cr, toOperator(mode));
  double a = alpha * g.alpha();
  Size s = size();
  // Insets refer to the bitmap as stored, so a turned picture is stretched whole instead.
  bool caps = stretchable_ && orientation_ == ImageOrientation::Up &&
              (capInsets_.left > 0 || capInsets_.right > 0 || capInsets_.top > 0 || capInsets_.bottom > 0);
  if (!caps) {
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr);
    cairo_translate(cr, rect.x(), rect.y());
    // The last transform acts first: pixels become points, are turned upright, then are stretched
    // to the target and moved there.
    cairo_scale(cr, rect.width() / s.width, rect.height() / s.height);
    applyOrientation(cr, orientation_, s.width, s.height);
    cairo_scale(cr, 1 / scale_, 1 / scale_);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    if (a >= 1) cairo_paint(cr); else cairo_paint_with_alpha(cr, a);
  } else {
    // Nine pieces: corners fixed, edges and middle stretched (or tiled).
    double L = capInsets_.left, R = capInsets_.right, T = capInsets_.top, B = capInsets_.bottom;
    double mw = std::max(0.0, s.width - L - R), mh = std::max(0.0, s.height - T - B);
    // A target smaller than the caps squeezes them proportionally.
    double fx = rect.width() < L + R ? rect.width() / (L + R) : 1;
    // With caps of 10 and 10 in a target 10 high, the factor is 0.5: each cap takes 5 and the
    // middle 0.
    double fy = rect.height() < T + B ? rect.height() / (T + B) : 1;
    double dw = std::max(0.0, rect.width() - L - R), dh = std::max(0.0, rect.height() - T - B);
    double sxs[3] = {0, L, L + mw}, sws[3] = {L, mw, R};
    double sys[3] = {0, T, T + mh}, shs[3] = {T, mh, B};
    // A picture 21 wide with caps of 10, drawn 100 wide, has columns starting at 0, 10 and 90 with
    // widths 10, 80 and 10.
    double dxs[3] = {0, L * fx, L * fx + dw}, dws[3] = {L * fx, dw, R * fx};
    double dys[3] = {0, T * fy, T * fy + dh}, dhs[3] = {T * fy, dh, B * fy};
    bool tile = resizingMode_ == ImageResizingMode::Tile;
    // The picture's own edges stay smooth: the whole is clipped once, and the
    // pieces' clips reach a point past the outer edges (the pattern pads).
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // Insets are in points and the bitmap in pixels, hence the scale.
        Rect src{sxs[j] * scale_, sys[i] * scale_, sws[j] * scale_, shs[i] * scale_};
        Rect dst{rect.x() + dxs[j], rect.y() + dys[i], dws[j], dhs[i]};
        const double left = j == 0 ? 1 : 0, right = j == 2 ? 1 : 0, top = i == 0 ? 1 : 0, bottom = i == 2 ? 1 : 0;
        Rect clip{dst.x() - left, dst.y() - top, dst.width() + left + right, dst.height() + top + bottom};
        // Insets larger than the picture would reach outside the bitmap, so the source is cut to
        // it.
        drawPiece(cr, surface, src.intersection({0, 0, double(width_), double(height_)}), dst, clip, a,
                  tile && (i == 1 || j == 1), scale_);
      }
  }
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

namespace {
std::optional<Data> encodePixbuf(GdkPixbuf* pb, const char* type, const char* key, const char* value) {
  gchar* buf = nullptr;
  gsize len = 0;
  GError* err = nullptr;
  // The list of options ends at the first null key, so PNG's null key means none.
  bool ok = gdk_pixbuf_save_to_buffer(pb, &buf, &len, type, &err, key, value, nullptr);
  if (!ok) {
    detail::log(std::string(type) + " encoding failed: " + (err ? err->message : "unknown"));
    if (err) g_error_free(err);
    return std::nullopt;
  }
  Data d(buf, len);
  g_free(buf);
  return d;
}
}  // namespace

std::optional<Data> JPEGRepresentation(const std::shared_ptr<Image>& image, double quality) {
  if (!image || image->pixels().empty()) return std::nullopt;
  if (!(quality >= 0)) quality = 0;  // NaN too
  quality = std::clamp(quality, 0.0, 1.0);
  // No orientation is written to the file, so the pixels themselves must be upright.
  auto upright = image->imageWithOrientationApplied();
  // JPEG has no alpha: composite over black like the phone.
  GdkPixbuf* rgba = toPixbuf(*upright);
  if (!rgba) return std::nullopt;
  GdkPixbuf* rgb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, upright->pixelWidth(), upright->pixelHeight());
  gdk_pixbuf_fill(rgb, 0x000000ff);
  gdk_pixbuf_composite(rgba, rgb, 0, 0, upright->pixelWidth(), upright->pixelHeight(), 0, 0, 1, 1,
                       GDK_INTERP_NEAREST, 255);
  // The encoder takes a whole number from 0 to 100 as text: 0.85 becomes "85".
  std::string q = std::to_string(static_cast<int>(std::lround(quality * 100)));
  auto data = encodePixbuf(rgb, "jpeg", "quality", q.c_str());
  g_object_unref(rgba);
  g_object_unref(rgb);
  return data;
}

std::optional<Data> PNGRepresentation(const std::shared_ptr<Image>& image) {
  if (!image || image->pixels().empty()) return std::nullopt;
  auto upright = image->imageWithOrientationApplied();
  GdkPixbuf* pb = toPixbuf(*upright);
  if (!pb) return std::nullopt;
  auto data = encodePixbuf(pb, "png", nullptr, nullptr);
  g_object_unref(pb);
  return data;
}

bool writePNG(const std::shared_ptr<Image>& image, const std::string& path) {
  auto data = PNGRepresentation(image);
  if (!data) return false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (!data->writeToFileAtomically(path)) {
    detail::log("could not write " + path);
    return false;
  }
  return true;
}

void GifEncoder::addFrame(std::shared_ptr<Image> frame, double delaySeconds) {
  // Turned upright on entry, so that encode can compare plain pixel sizes.
  if (frame) frames_.emplace_back(frame->imageWithOrientationApplied(), delaySeconds);
}

namespace {

struct GifWriteState {
  std::vector<uint8_t> out;
};

int gifWrite(GifFileType* gif, const GifByteType* buf, int len) {
  auto* s = static_cast<GifWriteState*>(gif->UserData);
  s->out.insert(s->out.end(), buf, buf + len);
  return len;
}

}  // namespace

std::optional<Data> GifEncoder::encode() const {
  if (frames_.empty()) return std::nullopt;
  // The first frame sets the screen; others are stretched to it, even if their proportions differ.
  int W = frames_.front().first->pixelWidth(), H = frames_.front().first->pixelHeight();
  GifWriteState st;
  int err = 0;
  GifFileType* gif = EGifOpen(&st, gifWrite, &err);
  if (!gif) return std::nullopt;
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, W, H, 8, 0, nullptr) == GIF_OK;
  // Loop forever.
  unsigned char netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  // The sub-block's number, 1, then a 16-bit repeat count whose 0 means endlessly.
  unsigned char loop[] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, sizeof netscape, netscape) == GIF_OK &&
       EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
  for (const auto& [img, delay] : frames_) {
    if (!ok) break;
    auto frame = (img->pixelWidth() == W && img->pixelHeight() == H) ? img : img->scaledToPixelSize(W, H);
    size_t n = static_cast<size_t>(W) * H;
    std::vector<GifByteType> r(n), g(n), b(n), idx(n);
    for (size_t i = 0; i < n; ++i) {
      uint8_t c[4];
      // Alpha is left out of what follows: frames are written opaque, and a fully transparent
      // pixel comes out black.
      unpremultiply(frame->pixels()[i], c);
      r[i] = c[0], g[i] = c[1], b[i] = c[2];
    }
    int colors = 256;
    GifColorType palette[256];
    // Each frame gets a palette of its own, and idx then holds an entry number for each pixel.
    if (GifQuantizeBuffer(W, H, &colors, r.data(), g.data(), b.data(), idx.data(), palette) != GIF_OK) {
      ok = false;
      break;
    }
    // A GIF colour table needs a power of two of entries, so all 256 are handed over even if fewer
    // are used.
    ColorMapObject* map = GifMakeMapObject(256, palette);
    GraphicsControlBlock gcb{};
    // Each frame covers the whole screen, so nothing needs clearing between frames.
    gcb.DisposalMode = DISPOSE_DO_NOT;
    // In hundredths of a second: 0.1 becomes 10.
    gcb.DelayTime = static_cast<int>(std::lround(delay * 100));
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    size_t extLen = EGifGCBToExtension(&gcb, ext);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extLen), ext) == GIF_OK &&
         EGifPutImageDesc(gif, 0, 0, W, H, false, map) == GIF_OK;
    for (int y = 0; ok && y < H; ++y) ok = EGifPutLine(gif, idx.data() + static_cast<size_t>(y) * W, W) == GIF_OK;
    // Freed here on success and failure alike; giflib made its own copy.
    GifFreeMapObject(map);
  }
  // Closed even after a failure, to free the handle. Closing also writes the trailer, so st.out is
  // complete only afterwards.
  if (EGifCloseFile(gif, &err) != GIF_OK) ok = false;
  if (!ok) {
    detail::log("GIF encoding failed");
    return std::nullopt;
  }
  return Data(std::move(st.out));
}

}  // namespace platform::ui
