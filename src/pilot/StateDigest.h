#pragma once
// StateDigest: a digest of where the game stands: the stored profile, the run's coins and
// the ball's position and letter. A recording keeps the digests of the session it was
// made from; the replay of the same input must reach the same digest at the same frame.
#include <string>

namespace velto {

// Sixteen lowercase hexadecimal digits, the same on every build.
std::string StateDigest();

}  // namespace velto
