#pragma once
// The whole number a JSON value holds, for readers of stored ints: a whole float (7.0)
// counts, values beyond 64 bits saturate, and fractions, non-finite values and
// non-numbers give none. Converting a float that does not fit straight to an int is
// undefined behaviour, so every stored int goes through here first.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace velto {

template <typename Json>
std::optional<std::int64_t> WholeNumber(const Json& value) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  if (value.is_number_unsigned()) {
    const auto u = value.template get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int64_t>(u);
  }
  if (value.is_number_integer()) return value.template get<std::int64_t>();
  if (!value.is_number_float()) return std::nullopt;
  const double d = value.template get<double>();
  if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
  // 2^63 is exact as a double; anything at or beyond it saturates.
  if (d >= 9223372036854775808.0) return kMax;
  if (d <= -9223372036854775808.0) return kMin;
  return static_cast<std::int64_t>(d);
}

}  // namespace velto
