/*
 * Gives the resource path prefixes, which callers complete with a name, and the content counts.
 */
#pragma once
// Const: resource paths and content totals.
namespace velto {

struct Const {
  static constexpr const char* UI_PATH = "Prefabs/UI/";
  static constexpr const char* SFX_PATH = "Audio/SFX/";
  static constexpr const char* BGM_PATH = "Audio/BGM/";
  static constexpr const char* PARTICLE_PATH = "Prefabs/VFX/";
  static constexpr const char* STAGE_PATH = "Prefabs/Stages/Stage";
  static constexpr const char* BONUS_PATH = "Prefabs/Stages/Bonus/Bonus";
  // Sizes AudioManager's name table and clip slots, so it has to change together with the SFX
  // enum.
  static constexpr int TOTAL_SFX = 17;
  static constexpr int TOTAL_BGM = 2;
  static constexpr int TOTAL_LEVEL = 150;
  static constexpr int TOTAL_BONUS_LEVEL = 30;
};

}  // namespace velto
