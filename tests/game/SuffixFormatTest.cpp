/*
 * Checks how amounts become short texts, through an int formatter run over a table, a formatter
 * that takes the digits as text with a separate minus flag, and the lookup from a group number to
 * its letters. Decimals are cut, not rounded, so 12345 reads 12.34K and 999999 stays below 1M.
 */
#include <gtest/gtest.h>

#include "services/SuffixFormat.h"

namespace velto {
namespace {

struct SuffixCase {
  int input;
  const char* expected;
};

class SuffixFormatCases : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(SuffixFormatCases, FormatsWithCutDecimals) {
  EXPECT_EQ(SuffixFormat::FormatWithSuffix(GetParam().input), GetParam().expected);
}

// The last row is the smallest 32-bit int, whose plain negation would overflow. It is written as a
// subtraction because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Amounts, SuffixFormatCases,
    ::testing::Values(SuffixCase{0, "0"}, SuffixCase{999, "999"}, SuffixCase{1000, "1K"}, SuffixCase{1001, "1K"},
                      SuffixCase{1009, "1K"}, SuffixCase{1050, "1.05K"}, SuffixCase{1500, "1.5K"},
                      SuffixCase{1900, "1.9K"}, SuffixCase{1990, "1.99K"}, SuffixCase{1999, "1.99K"},
                      SuffixCase{10500, "10.5K"}, SuffixCase{12345, "12.34K"}, SuffixCase{100000, "100K"},
                      SuffixCase{120000, "120K"}, SuffixCase{999999, "999.99K"}, SuffixCase{1000000, "1M"},
                      SuffixCase{2500000, "2.5M"}, SuffixCase{2147483647, "2.14B"}, SuffixCase{-1500, "-1.5K"},
                      SuffixCase{-5, "-5"}, SuffixCase{-2147483647 - 1, "-2.14B"}));

TEST(SuffixFormat, LongDigitTextsReachGeneratedSuffixes) {
  EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix(std::string(13, '1'), false), "1.11T");
  // A 1 with 15 zeros has five groups of three, and index 5 is the first letter; 90 zeros make
  // index 30, the first pair.
  EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix("1" + std::string(15, '0'), false), "1a");
  EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix("1" + std::string(90, '0'), true), "-1aa");
}

TEST(SuffixFormat, TheDigitFormatterKeepsNoSignFromAnEarlierCall) {
  // The result is dropped: a sign kept in shared state would show up in the next call.
  SuffixFormat::FormatWithSuffix(-1500);
  EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix("1500", false), "1.5K");
  SuffixFormat::FormatWithSuffix(1500);
  EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix("5", true), "-5");
}

TEST(SuffixFormat, SingleLettersSkipKButPairsKeepIt) {
  // Singles fill 5 to 29, 25 letters without k. Pairs start at 30 and use all 26, so 30 + 26 = 56
  // is ba.
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(5), "a");
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(14), "j");
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(15), "l");  // k is left out
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(29), "z");
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(30), "aa");
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(40), "ak");
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(56), "ba");
}

}  // namespace
}  // namespace velto
