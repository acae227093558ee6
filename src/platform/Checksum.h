#pragma once
// FNV-1a, 64 bits: a stable fingerprint of a text. It finds accidental damage (a torn
// sector, a flipped byte) and names a text without revealing it; it is no defence
// against someone who changes a file on purpose.
#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace velto {

inline constexpr std::uint64_t kFnv1a64Start = 14695981039346656037ull;

// `hash` carries on from an earlier part, so a text in pieces hashes as the whole would.
inline std::uint64_t Fnv1a64(std::string_view text, std::uint64_t hash = kFnv1a64Start) {
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// Sixteen lower-case hex digits.
inline std::string Fnv1a64Hex(std::uint64_t hash) { return fmt::format("{:016x}", hash); }
inline std::string Fnv1a64Hex(std::string_view text) { return Fnv1a64Hex(Fnv1a64(text)); }

}  // namespace velto
