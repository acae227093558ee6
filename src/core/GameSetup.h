#pragma once
// The scene every run starts from: the camera, the stage parent, the managers with
// their scene references, and the play loop that boots the game.
#include <string>

namespace velto {

class Application;

void SetUpGameScene(Application& app);

}  // namespace velto
