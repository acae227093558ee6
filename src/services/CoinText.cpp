/*
 * Joins the icon markup and an amount into label text; the int overloads first turn the number
 * into plain digits.
 */
#include "services/CoinText.h"

namespace velto::coin_text {

std::string Leading(std::string_view amount) { return std::string(kIcon) + " " + std::string(amount); }

std::string Leading(int amount) { return Leading(std::to_string(amount)); }

std::string Trailing(std::string_view amount) { return std::string(amount) + " " + std::string(kIcon); }

std::string Trailing(int amount) { return Trailing(std::to_string(amount)); }

std::string Gain(std::string_view amount) { return std::string(kIcon) + " +" + std::string(amount); }

std::string Icons(int count) {
  std::string row;
  // The space goes before each icon but the first; a zero or negative count gives an empty text.
  for (int i = 0; i < count; ++i) row += (i == 0 ? "" : " ") + std::string(kIcon);
  return row;
}

}  // namespace velto::coin_text
