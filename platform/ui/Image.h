#pragma once
// Immutable pictures: premultiplied ARGB32 pixels (cairo's layout, one
// native-endian 32-bit word per pixel), a scale (size in points = pixels /
// scale), an orientation, optional frames with a duration, and optional cap
// insets for stretching. Decoding and encoding work on any thread.
#include "platform/core/Data.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class GraphicsContext;

// The phone's values.
enum class ImageOrientation {
  Up = 0, Down = 1, Left = 2, Right = 3,
  UpMirrored = 4, DownMirrored = 5, LeftMirrored = 6, RightMirrored = 7,
};

enum class ImageResizingMode { Tile = 0, Stretch = 1 };

enum class BlendMode { Normal, Multiply, SourceAtop, Copy, Clear };

class Image : public std::enable_shared_from_this<Image> {
 public:
  // From the resources folder: ".png" when the name has no extension, the
  // "@2x" file preferred; cached. nullptr when no file matches.
  static std::shared_ptr<Image> imageNamed(const std::string& name);
  // gdk-pixbuf (giflib for GIF frames); nullptr when the bytes do not
  // decode, or when their declared size passes the decoding bounds: a side
  // over kMaxDecodedSide or more than kMaxDecodedBytes of pixels for all
  // frames. The size is read before anything is decoded, so a picture bomb
  // costs neither memory nor time.
  static constexpr int kMaxDecodedSide = 16384;
  static constexpr long long kMaxDecodedBytes = 256LL << 20;
  static std::shared_ptr<Image> imageWithContentsOfFile(const std::string& path);
  static std::shared_ptr<Image> imageWithData(const Data& data, double scale = 1);
  // Decoded at the smallest size that covers width × height with the
  // picture's own proportions (never larger than the picture): a
  // thumbnail's decode, which costs a fraction of the whole picture's.
  static std::shared_ptr<Image> imageWithDataFillingPixelSize(const Data& data, int width, int height);
  // `pixels` is premultiplied ARGB32, width × height words.
  static std::shared_ptr<Image> imageWithPixels(int width, int height, std::vector<uint32_t> pixels,
                                                double scale = 1,
                                                ImageOrientation orientation = ImageOrientation::Up);
  static std::shared_ptr<Image> imageWithColorSize(const Color& color, Size size, double scale);
  // Frames each shown for its own delay (seconds, one per frame).
  static std::shared_ptr<Image> animatedImageWithImagesDurations(std::vector<std::shared_ptr<Image>> images,
                                                                 std::vector<double> delays);
  // Frames shown one after another over `duration` seconds.
  static std::shared_ptr<Image> animatedImageWithImagesDuration(std::vector<std::shared_ptr<Image>> images,
                                                                double duration);

  // Size in points, turned by the orientation.
  Size size() const;
  double scale() const { return scale_; }
  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  ImageOrientation imageOrientation() const { return orientation_; }
  const std::vector<uint32_t>& pixels() const { return pixels_; }
  // The straight (not premultiplied) RGBA bytes of one pixel, for checks.
  void rgbaAt(int x, int y, uint8_t out[4]) const;

  const std::vector<std::shared_ptr<Image>>& images() const { return frames_; }
  double duration() const { return duration_; }
  // Each frame's own time on screen; the duration shared evenly when the
  // frames came without their own.
  std::vector<double> frameDurations() const;
  bool isAnimatedGif() const { return frames_.size() > 1; }

  // Caps are cut to whole points; the point after them stretches.
  std::shared_ptr<Image> stretchableImageWithLeftCapWidthTopCapHeight(int leftCapWidth, int topCapHeight) const;
  std::shared_ptr<Image> resizableImageWithCapInsets(EdgeInsets insets,
                                                     ImageResizingMode mode = ImageResizingMode::Tile) const;
  EdgeInsets capInsets() const { return capInsets_; }
  int leftCapWidth() const { return leftCap_; }
  int topCapHeight() const { return topCap_; }
  ImageResizingMode resizingMode() const { return resizingMode_; }
  bool isStretchable() const { return stretchable_; }

  // A sub-image cut at a rectangle in pixels (clipped to the bitmap); nullptr
  // when nothing is left.
  std::shared_ptr<Image> croppedToPixelRect(const Rect& pixelRect) const;
  // Bilinear scaling to a pixel size.
  std::shared_ptr<Image> scaledToPixelSize(int width, int height) const;
  // The pixels turned upright (orientation Up).
  std::shared_ptr<Image> imageWithOrientationApplied() const;
  std::shared_ptr<Image> imageWithScale(double scale) const;
  std::shared_ptr<Image> imageWithOrientation(ImageOrientation o) const;

  // Draws into `rect` (points), honouring orientation and cap insets.
  void drawInRect(GraphicsContext& g, const Rect& rect, BlendMode mode = BlendMode::Normal, double alpha = 1) const;
  void drawAtPoint(GraphicsContext& g, Point p) const { drawInRect(g, {p, size()}); }

  // Forget every cached named image (resources folder changes in tests).
  static void clearNamedCache();
  // Where `imageNamed` looks; defaults to the application's resources.
  static void setResourcesFolder(const std::string& path);
  static std::string resourcesFolder();

  Image() = default;

 private:
  friend class ImageRenderer;
  // imageWithData, asking the loader for a size covering fillWidth × fillHeight (0: the picture's own).
  static std::shared_ptr<Image> decoded(const Data& data, double scale, int fillWidth, int fillHeight);
  int width_ = 0, height_ = 0;
  double scale_ = 1;
  ImageOrientation orientation_ = ImageOrientation::Up;
  std::vector<uint32_t> pixels_;
  std::vector<std::shared_ptr<Image>> frames_;
  double duration_ = 0;
  std::vector<double> frameDurations_;
  EdgeInsets capInsets_;
  int leftCap_ = 0, topCap_ = 0;
  bool stretchable_ = false;
  ImageResizingMode resizingMode_ = ImageResizingMode::Tile;

  std::shared_ptr<Image> copyMeta() const;
};

// JPEG at quality `quality` × 100 (clamped to 0…1); nothing for a null image.
std::optional<Data> JPEGRepresentation(const std::shared_ptr<Image>& image, double quality);
std::optional<Data> PNGRepresentation(const std::shared_ptr<Image>& image);
// Writes a PNG file; false with a log line on failure.
bool writePNG(const std::shared_ptr<Image>& image, const std::string& path);

// Animated GIFs over giflib (gdk-pixbuf cannot write them): a palette per
// frame, delays in seconds, loop forever.
class GifEncoder {
 public:
  void addFrame(std::shared_ptr<Image> frame, double delaySeconds);
  std::optional<Data> encode() const;

 private:
  std::vector<std::pair<std::shared_ptr<Image>, double>> frames_;
};

namespace testing {
// The names imageNamed was asked for and found no resource of, sorted,
// since the last reset of the singletons.
std::vector<std::string> missingImageNames();
}  // namespace testing

}  // namespace platform::ui
