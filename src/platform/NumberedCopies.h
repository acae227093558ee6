#pragma once
// Numbered copies of damaged data ("<prefix>1", "<prefix>2", ...): a new copy takes the
// number after the newest, so no copy is ever overwritten, and only the last few stay.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace velto {

struct NumberedCopies {
  std::string next;                  // the name of the new copy
  std::vector<std::string> expired;  // older copies beyond the kept few, to remove
};

// `names` are all existing names; those made of the prefix and digits are copies.
inline NumberedCopies PlanNumberedCopy(const std::vector<std::string>& names, const std::string& prefix, int kept) {
  std::vector<std::pair<long, std::string>> copies;
  for (const auto& name : names) {
    if (!name.starts_with(prefix)) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    copies.emplace_back(std::stol(digits), name);
  }
  std::sort(copies.begin(), copies.end());
  const long number = copies.empty() ? 1 : copies.back().first + 1;
  NumberedCopies plan{prefix + std::to_string(number), {}};
  for (const auto& [n, name] : copies)
    if (n <= number - kept) plan.expired.push_back(name);
  return plan;
}

}  // namespace velto
