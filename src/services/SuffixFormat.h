#pragma once
// SuffixFormat: coin amounts as short text (1500 -> "1.5K", 12345 -> "12.34K").
// Decimals are cut, never rounded; the separator is always ".". The suffix list is built
// on first use and grows in whole batches when a larger magnitude is asked for.
#include <string>
#include <vector>

namespace velto {

class SuffixFormat {
 public:
  static std::string FormatWithSuffix(int num);

  // Formats a text of decimal digits (any length); public for callers with big numbers,
  // who pass the sign themselves so no call depends on the one before it.
  static std::string FormatNumberWithSuffix(const std::string& num, bool negative);
  static std::string GetSuffixForNumber(int suffixID);
  static int generationCount() { return generationCount_; }

 private:
  static std::vector<std::string> CreateFirstSuffix();
  static void IncreaseSuffixList(std::vector<std::string>& suffixesList, int suffixIndex);

  static inline std::vector<std::string> suffixList_;
  static inline int generationCount_ = 0;
};

}  // namespace velto
