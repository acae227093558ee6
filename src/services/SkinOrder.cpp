/*
 * Picks the skin a purchase gives by turning digits of the order text into zero-based skin
 * indexes. SkinOfPurchase passes the text through Usable, which falls back to the default when
 * Problem finds a fault, so the later indexing relies on five checked positions.
 */
#include "services/SkinOrder.h"

#include <algorithm>
#include <cstddef>

#include <fmt/format.h>

#include "platform/Log.h"

namespace velto {

namespace {
// The skin a digit of the order names, or -1 for anything but a digit 1..9.
int SkinOfDigit(char digit) { return digit >= '1' && digit <= '9' ? digit - '1' : -1; }

// A skin past the end of the list counts as locked, so a short or empty list is accepted.
bool Owned(const std::vector<bool>& owned, int skin) {
  return skin >= 0 && static_cast<std::size_t>(skin) < owned.size() && owned[static_cast<std::size_t>(skin)];
}
}  // namespace

std::optional<std::string> SkinOrder::Problem(const std::string& order) {
  // Position 0 counts towards the length but is not read, so "x36254" is usable.
  if (order.size() < static_cast<std::size_t>(kForSale + 1)) return fmt::format("shorter than {} digits", kForSale + 1);
  std::vector<bool> seen(kForSale + 1, false);
  for (int position = 1; position <= kForSale; ++position) {
    const char digit = order[static_cast<std::size_t>(position)];
    const int skin = SkinOfDigit(digit);
    const std::string where = fmt::format("'{}' at position {} names no skin for sale", digit, position);
    if (skin < 0) return "not made of digits 1 to 9: " + where;
    // Digit 1 gives skin 0 and digit 7 gives skin 6, both outside 1..5.
    if (skin < kFirstForSale || skin > kForSale) return where;
    // Five positions, five allowed skins and no repeats together prove that each skin is named
    // once.
    if (seen[static_cast<std::size_t>(skin)]) return fmt::format("an order where skin {} is named twice", skin);
    seen[static_cast<std::size_t>(skin)] = true;
  }
  return std::nullopt;
}

std::string SkinOrder::Usable(const std::string& order) {
  const auto problem = Problem(order);
  if (!problem) return order;
  log::Warning(fmt::format("Shop: skin order \"{}\" ({} digits) cannot be used: it is {}; selling in the order \"{}\"",
                           order, order.size(), *problem, kDefault));
  return kDefault;
}

int SkinOrder::LeftForSale(const std::vector<bool>& owned) {
  int left = 0;
  for (int skin = kFirstForSale; skin <= kForSale; ++skin)
    if (!Owned(owned, skin)) ++left;
  return left;
}

int SkinOrder::SkinOfPurchase(const std::string& order, int bought, const std::vector<bool>& owned) {
  const std::string usable = Usable(order);
  // With the default order and 2 bought, position 3 holds '2', which is skin 1. Counts of 5 or
  // more read position 5.
  const int position = std::clamp(bought, 0, kForSale - 1) + 1;
  const int ordered = SkinOfDigit(usable[static_cast<std::size_t>(position)]);
  if (!Owned(owned, ordered)) return ordered;
  // Starts again from position 1, because a skin earlier in the order may still be locked.
  for (int p = 1; p <= kForSale; ++p) {
    const int skin = SkinOfDigit(usable[static_cast<std::size_t>(p)]);
    if (!Owned(owned, skin)) {
      log::Info(fmt::format("Shop: skin {} is owned already; this purchase gives skin {}", ordered, skin));
      return skin;
    }
  }
  return -1;
}

}  // namespace velto
