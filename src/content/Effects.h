#pragma once
// The particle effects the game plays by name under "Prefabs/VFX/": "Merge", "Water
// Splash", "Coin_Collect", "Finish_VFX", and the permanent "Conffeti" and "Item".
// Each template is one object with a ParticleBurst; its settings are shared.
#include <string>
#include <vector>

#include "content/ParticleBurst.h"
#include "platform/Assets.h"

namespace velto::content {

// The names of the effects, without the path.
const std::vector<std::string>& EffectNames();
// The settings of one effect, to play a variant of it (default settings for an unknown name).
ParticleSettings EffectSettings(const std::string& name);
// The template of one effect, or null for an unknown name.
TemplatePtr EffectTemplate(const std::string& name);
void RegisterEffects(AssetStore& assets);

}  // namespace velto::content
