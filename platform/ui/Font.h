#pragma once
// Fonts by family and point size. Every family maps to the pinned Noto Sans
// CJK SC (regular or bold), so metrics are the same on every machine; lines
// are 1.2 × the point size high with the baseline at 0.95 × the size.
#include <string>

namespace platform::ui {

class Font {
 public:
  Font() = default;
  static Font systemFontOfSize(double size) { return Font("System", size, false); }
  static Font boldSystemFontOfSize(double size) { return Font("System-Bold", size, true); }
  // Names containing "Bold" map to the bold face; unknown families are
  // logged once.
  static Font fontWithNameSize(const std::string& name, double size);

  const std::string& fontName() const { return name_; }
  double pointSize() const { return size_; }
  bool isBold() const { return bold_; }
  Font fontWithSize(double size) const { return Font(name_, size, bold_); }

  double ascender() const { return size_ * 0.95; }
  double descender() const { return -size_ * 0.25; }
  double lineHeight() const { return size_ * 1.2; }
  double capHeight() const { return size_ * 0.73; }

  // The family pango resolves ("Noto Sans CJK SC").
  static const char* pinnedFamily();

  bool operator==(const Font& o) const { return size_ == o.size_ && bold_ == o.bold_ && name_ == o.name_; }

 private:
  Font(std::string name, double size, bool bold) : name_(std::move(name)), size_(size), bold_(bold) {}
  std::string name_ = "System";
  double size_ = 17;
  bool bold_ = false;
};

}  // namespace platform::ui
