#pragma once
// A text as a QR image: 250 × 250 pixels, error correction L, the smallest
// version that holds the text's UTF-8 bytes, dark modules black.
#include <memory>
#include <string>

namespace platform::ui {
class Image;
}

class BrenxSDK_QREncoder {
 public:
  static constexpr int kSide = 250;
  static std::shared_ptr<platform::ui::Image> encoder(const std::string& text);
};
