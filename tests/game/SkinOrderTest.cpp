// Which skin a purchase gives: the remote order as written, damaged orders, and orders
// that changed between sessions so the ordered skin is owned already.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "services/SkinOrder.h"

namespace velto::test {
namespace {

std::vector<bool> Owning(std::initializer_list<int> skins) {
  std::vector<bool> owned(9, false);
  owned[0] = true;
  for (int s : skins) owned[static_cast<std::size_t>(s)] = true;
  return owned;
}

TEST(SkinOrderTest, TheDefaultOrderSellsTwoFiveOneFourThree) {
  std::vector<bool> owned = Owning({});
  std::vector<int> sold;
  for (int bought = 0; bought < SkinOrder::kForSale; ++bought) {
    const int skin = SkinOrder::SkinOfPurchase(SkinOrder::kDefault, bought, owned);
    sold.push_back(skin);
    owned[static_cast<std::size_t>(skin)] = true;
  }
  EXPECT_EQ(sold, (std::vector<int>{2, 5, 1, 4, 3}));
  EXPECT_EQ(SkinOrder::SkinOfPurchase(SkinOrder::kDefault, 5, owned), -1) << "nothing left to sell";
  EXPECT_EQ(SkinOrder::LeftForSale(owned), 0);
}

TEST(SkinOrderTest, DamagedOrdersFallBackToTheDefaultWithAReason) {
  struct Case {
    std::string order;
    const char* reason;  // part of the log line
  };
  const Case cases[] = {
      {"", "0 digits"},
      {"13625", "5 digits"},
      {"1362x4", "'x' at position 4"},
      {"136274", "'7' at position 4"},       // a progress skin is not for sale
      {"116254", "'1' at position 1"},       // skin 0 is owned from the start
      {"136054", "'0' at position 3"},
      {"133254", "skin 2 is named twice"},
  };
  for (const Case& c : cases) {
    log::ClearRecent();
    EXPECT_EQ(SkinOrder::Usable(c.order), SkinOrder::kDefault) << c.order;
    EXPECT_TRUE(log::Contains(c.reason)) << c.order;
    EXPECT_EQ(SkinOrder::SkinOfPurchase(c.order, 0, Owning({})), 2) << "the default's first skin";
  }
}

// The default order with `c` written at `position`.
std::string DefaultWith(int position, char c) {
  std::string order = SkinOrder::kDefault;
  order[static_cast<std::size_t>(position)] = c;
  return order;
}

// Every position the shop reads, each with every kind of bad digit: none may slip through
// to a purchase.
TEST(SkinOrderTest, ABadDigitAtAnyPositionForSaleIsRefused) {
  const char bad[] = {'x', '0', '1', '7', '9'};  // no digit, no skin, skin 0, progress skins
  for (int position = 1; position <= SkinOrder::kForSale; ++position) {
    for (const char c : bad) {
      const std::string order = DefaultWith(position, c);
      SCOPED_TRACE(order);
      log::ClearRecent();
      EXPECT_EQ(SkinOrder::Usable(order), SkinOrder::kDefault);
      EXPECT_TRUE(log::Contains("at position " + std::to_string(position)));
      const int skin = SkinOrder::SkinOfPurchase(order, position - 1, Owning({}));
      EXPECT_EQ(skin, SkinOrder::SkinOfPurchase(SkinOrder::kDefault, position - 1, Owning({})))
          << "the purchase reading that position sells the default's skin";
    }
    // A skin named twice, once at this position.
    const std::string repeated = DefaultWith(position, SkinOrder::kDefault[position == 1 ? 2 : 1]);
    SCOPED_TRACE(repeated);
    log::ClearRecent();
    EXPECT_EQ(SkinOrder::Usable(repeated), SkinOrder::kDefault);
    EXPECT_TRUE(log::Contains("is named twice"));
  }
  EXPECT_EQ(SkinOrder::Usable(DefaultWith(0, 'x')), DefaultWith(0, 'x')) << "the first digit is never read";
}

TEST(SkinOrderTest, AUsableOrderIsTakenAsItIsAndItsTailIgnored) {
  log::ClearRecent();
  EXPECT_EQ(SkinOrder::Usable("965432"), "965432") << "the first digit is never read";
  EXPECT_EQ(SkinOrder::SkinOfPurchase("1234569999", 4, Owning({1, 2, 3, 4})), 5);
  EXPECT_EQ(SkinOrder::SkinOfPurchase("154326", 1, Owning({4})), 3);
  EXPECT_FALSE(log::Contains("cannot be used"));
}

TEST(SkinOrderTest, AnOwnedSkinIsNeverSoldAgain) {
  // Bought 2 and 5 under the default order; the new order names 2 third.
  const std::vector<bool> owned = Owning({2, 5});
  EXPECT_EQ(SkinOrder::SkinOfPurchase("154326", 2, owned), 4) << "position 3 names 2, owned: the first locked one";
  EXPECT_EQ(SkinOrder::SkinOfPurchase("123456", 2, owned), 3);
  // A count out of step with the list still gives a locked skin.
  EXPECT_EQ(SkinOrder::SkinOfPurchase(SkinOrder::kDefault, -4, Owning({2})), 5);
  EXPECT_EQ(SkinOrder::SkinOfPurchase(SkinOrder::kDefault, 99, Owning({2, 5, 1, 4})), 3);
}

}  // namespace
}  // namespace velto::test
