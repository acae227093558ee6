#pragma once
// Letter indices: 0 = A .. 25 = Z. Indices above 25 exist and show as Z.
#include <string>

namespace velto {

enum class Alphabet : int { A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z };

inline std::string AlphabetName(int index) {
  return index >= 0 && index <= 25 ? std::string(1, static_cast<char>('A' + index)) : std::to_string(index);
}

}  // namespace velto
