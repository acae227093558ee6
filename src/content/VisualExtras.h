#pragma once
// VisualExtras: the touches that only serve the look, each of which can be switched off
// for a slow device, a benchmark or a player who wants plain pictures
// (`velto --plain-looks foam,outlines`). What each costs per frame is in the README.
#include <optional>
#include <string>

namespace velto {
class GameObject;
}

namespace velto::content {

struct VisualExtras {
  bool foam = true;       // water foams where it meets the track (camera depth texture)
  bool outlines = true;   // toon outlines along every edge (camera normals pass)
  bool waves = true;      // water surfaces rise and fall
  bool sky = true;        // clouds, far hills and a cloud sea under the track
  bool floaters = true;   // swim rings bobbing in the water
  bool particles = true;  // confetti and sparkles drawn inside the screens
  // Foam and outlines need an offscreen pass over the whole view, which a software
  // rasterizer cannot afford at full frame rate: there they stay off unless this is set.
  bool offscreenOnSoftware = false;

  // These settings with the extras named in a comma-separated list switched off
  // ("all" names every one); nothing, and the unknown name in `unknown`, on a bad name.
  std::optional<VisualExtras> Without(const std::string& names, std::string& unknown) const;

  // What the game builds with; set before the scene is set up.
  static VisualExtras& Current();
};

// Puts the camera-side extras on the main camera's object.
void AddCameraExtras(GameObject& camera, const VisualExtras& extras, bool softwareRasterizer);

}  // namespace velto::content
