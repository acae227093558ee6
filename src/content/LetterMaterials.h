#pragma once
// The 26 letter materials (A..Z): saturated toon colours around the colour wheel in
// letter order, each far enough from the others to tell apart and dark enough for the
// white, dark-outlined letter labels to read on it.
#include <memory>
#include <vector>

#include "platform/Render.h"

namespace velto::content {

inline constexpr int kLetterCount = 26;

// The same shared materials on every call.
std::vector<std::shared_ptr<Material>> LetterMaterials();
// A darker form of a letter's colour, for the inside of its finish hole.
std::shared_ptr<Material> LetterShadeMaterial(int letter);

}  // namespace velto::content
