#pragma once
// CoinText: the coin icon of the UI sprite sheet in rich text, and the three places a
// label puts it beside an amount. Every coin label is built here, so the icon's markup
// lives once; the amount comes in as text, already in the form the label shows (plain
// digits, or SuffixFormat's K/M/B/T).
//   Leading("120")  -> "<sprite=19> 120"    a balance or a payout
//   Trailing("120") -> "120 <sprite=19>"    a price
//   Gain("120")     -> "<sprite=19> +120"   coins a hole or a pickup adds
#include <string>
#include <string_view>

namespace velto::coin_text {

inline constexpr std::string_view kIcon = "<sprite=19>";

std::string Leading(std::string_view amount);
std::string Leading(int amount);
std::string Trailing(std::string_view amount);
std::string Trailing(int amount);
std::string Gain(std::string_view amount);
// `count` icons side by side, one space apart (a chest's treasure).
std::string Icons(int count);

}  // namespace velto::coin_text
