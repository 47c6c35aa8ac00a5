#pragma once
// What the fuzz targets share: the platform started once, with an app home
// of its own in the temporary folder, and the input read as JSON.
#include "platform/core/Json.h"
#include "platform/core/Platform.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fuzzsupport {

inline std::string_view text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline void startPlatform() {
  static const bool started = [] {
    static std::string home = (std::filesystem::temp_directory_path() / "lorvist-fuzz-XXXXXX").string();
    if (!mkdtemp(home.data())) home.clear();
    platform::InitOptions options;
    options.appHome = home;
    options.timeZone = "Asia/Shanghai";
    platform::init(options);
    std::atexit([] {
      std::error_code ignored;
      if (!home.empty()) std::filesystem::remove_all(home, ignored);
    });
    return true;
  }();
  (void)started;
}

// The input as a JSON value, as an answer or a page would deliver it.
inline std::optional<platform::Value> json(const uint8_t* data, size_t size) {
  return platform::json::parse(text(data, size));
}

// Equal values, where NaN equals NaN (a property list may hold one).
inline bool same(const platform::Value& a, const platform::Value& b) {
  if (a.is_number_float() && b.is_number_float() && a.get<double>() != a.get<double>())
    return b.get<double>() != b.get<double>();
  if (a.type() != b.type() || a.size() != b.size()) return a == b;
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!same(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto other = b.find(it.key());
      if (other == b.end() || !same(*it, *other)) return false;
    }
    return true;
  }
  return a == b;
}

// Equal in every detail: the same types (a signed number is not an unsigned
// one), object keys in the same order, equal leaves.
inline bool sameInEveryDetail(const platform::Value& a, const platform::Value& b) {
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!sameInEveryDetail(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      if (i.key() != j.key() || !sameInEveryDetail(i.value(), j.value())) return false;
    return true;
  }
  return a == b;
}

}  // namespace fuzzsupport
