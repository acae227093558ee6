#pragma once
// The look of a water gap: a finely divided surface, so its waves show, and in a gap wide
// enough, swim rings bobbing on it clear of its edges. Looks only: nothing here collides.
#include "content/VisualExtras.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace velto::content {

// `size` is the gap's extent in x and z; the surface lies `surfaceY` above `water` and
// takes the stage theme's water colour.
void AddWaterSurface(GameObject& water, const Vec3& size, float surfaceY, unsigned colour,
                     const VisualExtras& extras);

}  // namespace velto::content
