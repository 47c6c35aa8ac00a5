#pragma once
// Numbers from outside (JSON, property lists) into narrower types: a value
// beyond the type's range gives its limit and NaN gives zero, where a plain
// cast would be undefined.
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

namespace platform {

template <class T>
constexpr T saturatingCast(double d) noexcept {
  static_assert(std::is_arithmetic_v<T>);
  using Limits = std::numeric_limits<T>;
  if (std::isnan(d)) return T{};
  if constexpr (std::is_floating_point_v<T>) {
    if (d > static_cast<double>(Limits::max())) return Limits::max();
    if (d < static_cast<double>(Limits::lowest())) return Limits::lowest();
    return static_cast<T>(d);
  } else {
    // 2^digits is the first whole number past the type's maximum.
    if (d >= std::ldexp(1.0, Limits::digits)) return Limits::max();
    if (d <= static_cast<double>(Limits::lowest())) return Limits::lowest();
    return static_cast<T>(d);
  }
}

template <class T, class U>
  requires std::is_integral_v<T> && std::is_integral_v<U>
constexpr T saturatingCast(U v) noexcept {
  if (std::in_range<T>(v)) return static_cast<T>(v);
  return std::cmp_less(v, 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

}  // namespace platform
