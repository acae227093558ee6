#pragma once
// StageData: what a stage holds, and its JSON form (assets/stages/stageN.json and
// bonusK.json). Units are world units; x runs across the track (-5..5, + is right as
// the camera sees it), z along it from the start (the player's ball starts at z 0).
//   {
//     "name": "First roll",                          optional
//     "length": 180,                                 z of the finish line, 40..1000
//     "player": "A",                                 the player's letter, default "A"
//     "balls":  [{"letter": "B", "x": -2.5, "z": 30, "float": false}],
//     "spikes": [{"x": 0, "z": 60, "width": 3}],     width default 2.5
//     "water":  [{"x": [1, 5], "z": [80, 90]}],      a gap in the floor, water below
//     "coins":  [{"x": 0, "z": 20, "y": 0, "count": 5, "step": [0, 0, 2.5]}],
//     "pads":   [{"x": 0, "z": 50}],                 launch pads
//     "theme":  {"sky": "#8FD3FF", "horizon": "#E8F6FF", "water": "#29B6F6",
//                "floor": ["#F6F3FF", "#DCD4F7"], "walls": ["#FF7AA2", "#FFFFFF"]}
//   }                                                theme optional, each colour too
// Revive points are not part of the file: StageLoader places them from the hazards.
// A letter is "A".."Z" or its index 0..25; a colour is "#RRGGBB". Floor and wall tints
// alternate by 20-unit segment. Whether a file is a normal or a bonus stage follows from
// its name, not from its contents.
// Rules: unreadable JSON, a non-object, a file over kMaxFileBytes, nesting deeper than
// 64 levels (a stage needs four) or a missing or impossible length makes the file
// unusable (a warning naming the file, no data). Any
// other bad member or entry (wrong type, number out of range or not finite) is skipped
// with a warning naming it, so a stage with one slip still plays; lists longer than
// their cap keep the first entries. Nothing a file holds ends the game. A missing file is
// not an error here.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velto::content {

// The track every stage is built on.
inline constexpr float kTrackHalfWidth = 5.0f;
inline constexpr float kMinLength = 40.0f;
inline constexpr float kMaxLength = 1000.0f;
// Water must leave a dry lane at least this wide beside it.
inline constexpr float kMinLane = 2.0f;
// What one stage may ask for: enough for the longest designed stage, small enough that
// no file can stall the game or fill its memory.
inline constexpr std::size_t kMaxBalls = 300;
inline constexpr std::size_t kMaxSpikes = 300;
inline constexpr std::size_t kMaxWater = 100;
inline constexpr std::size_t kMaxCoins = 1000;  // after rows are spread out
inline constexpr std::size_t kMaxPads = 60;
// The largest generated stage is 5 KB and every list at its cap about 100 KB.
inline constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

enum class StageKind { Normal, Bonus };

struct BallPlacement {
  int letter = 0;
  float x = 0, z = 0;
  bool floating = false;
};
struct SpikePlacement {
  float x = 0, z = 0;
  float width = 2.5f;
};
struct WaterGap {
  float xMin = 0, xMax = 0;
  float zStart = 0, zEnd = 0;
};
struct CoinPlacement {
  float x = 0, y = 0, z = 0;
};
struct PadPlacement {
  float x = 0, z = 0;
};

// The colours of a stage; the defaults are the look of a stage without a theme.
struct StageColors {
  unsigned sky = 0x8FD3FF;
  unsigned horizon = 0xE8F6FF;
  unsigned water = 0x29B6F6;
  unsigned floor[2] = {0xF6F3FF, 0xDCD4F7};
  unsigned walls[2] = {0xFF7AA2, 0xFFFFFF};
};

struct StageData {
  StageKind kind = StageKind::Normal;
  std::string name;
  float length = 0;
  int playerLetter = 0;
  std::vector<BallPlacement> balls;
  std::vector<SpikePlacement> spikes;
  std::vector<WaterGap> water;
  std::vector<CoinPlacement> coins;  // coin rows already spread out
  std::vector<PadPlacement> pads;
  StageColors colors;
};

// `source` names the data in warnings (usually the file name).
std::optional<StageData> ParseStage(const std::string& json, StageKind kind, const std::string& source);
// Reads and parses a stage file; no data (and no warning) when the file does not exist.
std::optional<StageData> LoadStageFile(const std::string& path, StageKind kind);

}  // namespace velto::content
