#pragma once
// Bar and QR codes of a picture, read by zbar. Each symbology is switched on
// or off by itself; all start as zbar has them (on).
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class Image;
}

namespace platform::media {

// zbar's symbol type numbers.
enum class Symbology {
  EAN8 = 8, UPCE = 9, ISBN10 = 10, UPCA = 12, EAN13 = 13, ISBN13 = 14, I25 = 25,
  DataBar = 34, DataBarExpanded = 35, Codabar = 38, Code39 = 39, PDF417 = 57, QRCode = 64,
  Code93 = 93, Code128 = 128,
};

struct CodeSymbol {
  Symbology type = Symbology::QRCode;
  std::string text;  // the decoded data as zbar gives it (UTF-8)
  int quality = 0;
};

class ScannerConfig {
 public:
  void setSymbologyEnabled(Symbology symbology, bool enabled) { switches_[symbology] = enabled; }
  bool isSymbologyEnabled(Symbology symbology) const;
  static const std::vector<Symbology>& allSymbologies();

 private:
  std::map<Symbology, bool> switches_;
};

class CodeScanner {
 public:
  // The picture is read as grey levels; any thread.
  static std::vector<CodeSymbol> scanImage(const std::shared_ptr<ui::Image>& image,
                                           const ScannerConfig& config = {});
};

}  // namespace platform::media
