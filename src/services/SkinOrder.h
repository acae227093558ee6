#pragma once
// SkinOrder: which skin a shop purchase gives, from the remote "skin_order" text. The one
// rule for the text: the remote loader refuses an order by it and the shop sells by it.
// The digit at position t + 1 (t = skins bought so far) names the skin, as index + 1; the
// first digit (skin 0, owned from the start) is never read. Rules:
//  - A usable order names each skin for sale (1..5) exactly once at positions 1..5; a text
//    that is too short, names another skin or repeats one is replaced by kDefault, with a
//    log line saying why. Anything after position 5 is ignored.
//  - A purchase never gives a skin the player owns already: when the ordered skin is owned
//    (the order changed between sessions), the first skin of the order still locked is
//    given instead. When all five are owned there is nothing to sell (-1).
#include <optional>
#include <string>
#include <vector>

namespace velto {

class SkinOrder {
 public:
  static constexpr const char* kDefault = "136254";
  static constexpr int kFirstForSale = 1;
  static constexpr int kForSale = 5;  // skins 1..5

  // Why `order` cannot be used (a phrase that follows "is"), or nothing when it can.
  static std::optional<std::string> Problem(const std::string& order);
  // `order` when usable, otherwise kDefault (logging the problem).
  static std::string Usable(const std::string& order);
  // How many of the skins for sale are still locked.
  static int LeftForSale(const std::vector<bool>& owned);
  // The skin the purchase after `bought` purchases gives, or -1 when none is left.
  static int SkinOfPurchase(const std::string& order, int bought, const std::vector<bool>& owned);
};

}  // namespace velto
