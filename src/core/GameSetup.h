#pragma once
// The scene every run starts from: the camera, the stage parent, the UI root and the
// managers with their scene references. The screen manager boots the game from there.
#include <string>

namespace velto {

class Application;

void SetUpGameScene(Application& app);

}  // namespace velto
