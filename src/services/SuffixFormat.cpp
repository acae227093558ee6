/*
 * Shortens a number by working on its digits as text, so the length alone picks the suffix. The
 * suffix list and its batch counter are shared by all calls and must grow together.
 */
#include "services/SuffixFormat.h"

#include <cstdint>
#include <cstdlib>

namespace velto {

std::string SuffixFormat::FormatWithSuffix(int num) {
  // Widen first: the magnitude of the smallest int does not fit in an int.
  const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(num));
  // The sign travels separately, so a minus is not counted as a digit.
  return FormatNumberWithSuffix(std::to_string(magnitude), num < 0);
}

std::string SuffixFormat::FormatNumberWithSuffix(const std::string& num, bool negative) {
  const std::string sign = negative ? "-" : "";
  const int length = static_cast<int>(num.size());
  if (length < 4) return sign + num;
  // For 1000000 the length is 7, so magnitude is 2 and leading is 1: "1.00" is trimmed to "1" and
  // becomes "1M".
  const int magnitude = (length - 1) / 3;
  const int leading = (length - 1) % 3 + 1;
  std::string text = num.substr(0, static_cast<std::size_t>(leading)) + "." +
                     num.substr(static_cast<std::size_t>(leading), 2);
  while (!text.empty() && text.back() == '0') text.pop_back();
  // The dot has stopped the zero trimming before the whole part: "100.00" became "100." and now
  // becomes "100".
  if (!text.empty() && text.back() == '.') text.pop_back();
  return sign + text + GetSuffixForNumber(magnitude);
}

std::string SuffixFormat::GetSuffixForNumber(int suffixID) {
  if (suffixList_.empty()) suffixList_ = CreateFirstSuffix();
  if (suffixID >= static_cast<int>(suffixList_.size())) IncreaseSuffixList(suffixList_, suffixID);
  return suffixList_[static_cast<std::size_t>(suffixID)];
}

std::vector<std::string> SuffixFormat::CreateFirstSuffix() { return {"", "K", "M", "B", "T"}; }

void SuffixFormat::IncreaseSuffixList(std::vector<std::string>& suffixesList, int suffixIndex) {
  // Batch 0 adds 25 letters as ids 5 to 29; batch 1 adds "aa" to "az" as ids 30 to 55.
  while (static_cast<int>(suffixesList.size()) - 1 < suffixIndex) {
    const int batch = generationCount_++;
    for (char c = 'a'; c <= 'z'; ++c) {
      if (batch == 0) {
        // The single letters skip k, which would read as thousands.
        if (c != 'k') suffixesList.emplace_back(1, c);
      } else {
        suffixesList.push_back(std::string(1, static_cast<char>('a' + batch - 1)) + c);
      }
    }
  }
}

}  // namespace velto
