/*
 * Turns text into a libqrencode symbol and either reports its width or paints it as an image. Both
 * entry points go through one helper, treat its null as failure, and must free the symbol it
 * returns.
 */
#include "platform/media/QrEncoder.h"

#include "platform/core/Log.h"
#include "platform/ui/ImageRenderer.h"

#include <qrencode.h>

namespace platform::media {
namespace {

constexpr int kQuietModules = 4;

QRcode* encode(const std::string& text, QrErrorCorrection level) {
  // Empty text is refused here, so callers see it as text that does not fit: width 0 or a null
  // image.
  if (text.empty()) return nullptr;
  // Bytes as they are (8-bit mode): UTF-8 text stays UTF-8.
  return QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                           static_cast<QRecLevel>(level));
}

}  // namespace

int QrEncoder::symbolWidthForString(const std::string& text, QrErrorCorrection level) {
  QRcode* code = encode(text, level);
  if (!code) return 0;
  int width = code->width;
  QRcode_free(code);
  return width;
}

std::shared_ptr<ui::Image> QrEncoder::imageForString(const std::string& text, int side, QrErrorCorrection level) {
  if (side <= 0) return nullptr;
  QRcode* code = encode(text, level);
  if (!code) {
    log::warning("QrEncoder", "the text does not fit in a QR symbol");
    return nullptr;
  }
  int modules = code->width + 2 * kQuietModules;
  // Whole pixels per module where the side allows, so edges stay sharp.
  double unit = side >= modules ? static_cast<double>(side / modules) : static_cast<double>(side) / modules;
  // Centres the symbol, so leftover pixels widen the margin. A 21-module symbol needs 29 with its
  // margins; at side 200 the unit is 6, the symbol takes 126 pixels and starts at 37.
  double origin = (side - unit * code->width) / 2;

  ui::ImageRenderer renderer({static_cast<double>(side), static_cast<double>(side)}, true, 1);
  ui::GraphicsContext& g = renderer.context();
  g.setFillColor(ui::Color::whiteColor());
  g.fillRect({0, 0, static_cast<double>(side), static_cast<double>(side)});
  g.setFillColor(ui::Color::blackColor());
  for (int y = 0; y < code->width; ++y)
    for (int x = 0; x < code->width; ++x)
      if (code->data[y * code->width + x] & 1) g.addRect({origin + x * unit, origin + y * unit, unit, unit});
  g.fillPath();
  QRcode_free(code);
  return renderer.image();
}

}  // namespace platform::media
