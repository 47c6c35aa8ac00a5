/*
 * Turns a picture into 8-bit grey levels and has zbar look for codes in them. The scanner and the
 * zbar image are made and destroyed within each call, so calls share no zbar state, and the
 * caller's switches are applied to the new scanner each time. Whatever zbar finds is copied into
 * CodeSymbol values before its objects go away.
 */
#include "platform/media/CodeScanner.h"

#include "platform/ui/Image.h"

#include <zbar.h>

namespace platform::media {

const std::vector<Symbology>& ScannerConfig::allSymbologies() {
  static const std::vector<Symbology> all = {
      Symbology::EAN8,    Symbology::UPCE,          Symbology::ISBN10,  Symbology::UPCA,
      Symbology::EAN13,   Symbology::ISBN13,        Symbology::I25,     Symbology::DataBar,
      Symbology::DataBarExpanded, Symbology::Codabar, Symbology::Code39, Symbology::PDF417,
      Symbology::QRCode,  Symbology::Code93,        Symbology::Code128,
  };
  return all;
}

// A symbology without an entry counts as enabled; the map holds just those that were set
// explicitly.
bool ScannerConfig::isSymbologyEnabled(Symbology symbology) const {
  auto it = switches_.find(symbology);
  return it == switches_.end() || it->second;
}

std::vector<CodeSymbol> CodeScanner::scanImage(const std::shared_ptr<ui::Image>& image, const ScannerConfig& config) {
  using namespace zbar;  // the C interface, wrapped in a namespace for C++
  std::vector<CodeSymbol> out;
  if (!image) return out;
  auto upright = image->imageWithOrientationApplied();
  int w = upright->pixelWidth(), h = upright->pixelHeight();
  // The product is taken in size_t so that large dimensions do not overflow int.
  if (w <= 0 || h <= 0 || upright->pixels().size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return out;

  // Grey levels of the premultiplied pixels over white.
  std::vector<unsigned char> grey(static_cast<size_t>(w) * static_cast<size_t>(h));
  const auto& px = upright->pixels();
  for (size_t i = 0; i < grey.size(); ++i) {
    uint32_t p = px[i];
    unsigned a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
    // Half-transparent black, 0x80000000, has a = 128 and over = 127, which gives a grey of 127; a
    // fully transparent pixel becomes 255, plain white.
    unsigned over = 255 - a;  // premultiplied: the rest is the white behind
    unsigned y = (299 * (r + over) + 587 * (g + over) + 114 * (b + over)) / 1000;
    // The weights add up to 1000, so y passes 255 only if a colour value is larger than its alpha.
    grey[i] = static_cast<unsigned char>(y > 255 ? 255 : y);
  }

  zbar_image_scanner_t* scanner = zbar_image_scanner_create();
  for (Symbology s : ScannerConfig::allSymbologies())
    zbar_image_scanner_set_config(scanner, static_cast<zbar_symbol_type_t>(s), ZBAR_CFG_ENABLE,
                                  config.isSymbologyEnabled(s) ? 1 : 0);
  zbar_image_t* zimage = zbar_image_create();
  zbar_image_set_format(zimage, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(zimage, static_cast<unsigned>(w), static_cast<unsigned>(h));
  // With no cleanup handler zbar neither copies nor frees the buffer, so grey has to outlive
  // zimage.
  zbar_image_set_data(zimage, grey.data(), grey.size(), nullptr);
  // Zero means no symbols and a negative value an error; both give the caller an empty list.
  if (zbar_scan_image(scanner, zimage) > 0) {
    for (const zbar_symbol_t* s = zbar_image_first_symbol(zimage); s; s = zbar_symbol_next(s)) {
      CodeSymbol symbol;
      symbol.type = static_cast<Symbology>(zbar_symbol_get_type(s));
      // The explicit length keeps zero bytes inside the decoded data, where a plain C string would
      // end early.
      symbol.text.assign(zbar_symbol_get_data(s), zbar_symbol_get_data_length(s));
      symbol.quality = zbar_symbol_get_quality(s);
      out.push_back(std::move(symbol));
    }
  }
  zbar_image_destroy(zimage);
  zbar_image_scanner_destroy(scanner);
  return out;
}

}  // namespace platform::media
