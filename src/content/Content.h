#pragma once
// Folder content/ (templates) includes only content/, ui/, core/, gameplay/, services/ and platform/.
// The game's content entry points: the stage and effect templates in the asset store,
// the letter materials and the asset folder.
// Rules: "Prefabs/Stages/StageN" and "Prefabs/Stages/Bonus/BonusK" (N, K decimal) are
// read from <asset dir>/stages/stageN.json and bonusK.json on first use and cached per
// file; a missing file gives null silently (the game manager falls back to stage 1),
// an unusable one gives null after a warning naming the file.
#include <memory>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Render.h"

namespace velto::content {

void RegisterContent(AssetStore& assets);
// 26 toon materials, A..Z.
std::vector<std::shared_ptr<Material>> LetterMaterials();
// The game's data folder (see platform/AssetDirectory.h).
std::string AssetDir();

}  // namespace velto::content
