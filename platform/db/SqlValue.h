#pragma once
// One bound argument of a statement. Texts and blobs are held by value and
// bound as copies, so a temporary passed in is always safe.
#include "platform/core/Data.h"
#include "platform/core/Date.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform::db {

class SqlValue {
 public:
  using Storage = std::variant<std::nullptr_t, long long, double, std::string, Data>;

  SqlValue() : v_(nullptr) {}
  SqlValue(std::nullptr_t) : v_(nullptr) {}
  SqlValue(int i) : v_(static_cast<long long>(i)) {}
  SqlValue(unsigned i) : v_(static_cast<long long>(i)) {}
  SqlValue(long i) : v_(static_cast<long long>(i)) {}
  SqlValue(unsigned long i) : v_(static_cast<long long>(i)) {}
  SqlValue(long long i) : v_(i) {}
  // The 64-bit pattern, as SQLite has no unsigned type.
  SqlValue(unsigned long long i) : v_(static_cast<long long>(i)) {}
  SqlValue(bool b) : v_(b ? 1LL : 0LL) {}
  SqlValue(double d) : v_(d) {}
  SqlValue(const char* s) : v_(s ? Storage(std::string(s)) : Storage(nullptr)) {}
  SqlValue(std::string s) : v_(std::move(s)) {}
  SqlValue(std::string_view s) : v_(std::string(s)) {}
  SqlValue(const std::optional<std::string>& s) : v_(s ? Storage(*s) : Storage(nullptr)) {}
  SqlValue(Data d) : v_(std::move(d)) {}
  // Seconds since 1970.
  SqlValue(Date d) : v_(d.timeIntervalSince1970()) {}

  const Storage& storage() const { return v_; }
  bool isNull() const { return std::holds_alternative<std::nullptr_t>(v_); }

 private:
  Storage v_;
};

}  // namespace platform::db
