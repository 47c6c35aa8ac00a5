#pragma once
// Text as a QR symbol (libqrencode, the smallest version that holds the
// text's bytes, the standard's mask choice), drawn with cairo into a white
// square: dark modules black, a quiet zone around.
#include <memory>
#include <string>

namespace platform::ui {
class Image;
}

namespace platform::media {

enum class QrErrorCorrection { L = 0, M = 1, Q = 2, H = 3 };

class QrEncoder {
 public:
  // A `side` × `side` pixel image, scale 1; nullptr when the text does not fit.
  static std::shared_ptr<ui::Image> imageForString(const std::string& text, int side,
                                                   QrErrorCorrection level = QrErrorCorrection::L);
  // Modules per side of the symbol the text gives (21 for version 1); 0 when it does not fit.
  static int symbolWidthForString(const std::string& text, QrErrorCorrection level = QrErrorCorrection::L);
};

}  // namespace platform::media
