#pragma once
// Folder app/ (start-up wiring and main) may include every folder; nothing includes it.
// The scene every run starts from: the camera, the stage parent, the UI root and the
// managers with their scene references. The screen manager boots the game from there.
// Without a playable first stage (the fallback of every normal stage) there is no game
// to boot; the game then shows only what is wrong.
#include <string>

namespace velto {

class Application;

void SetUpGameScene(Application& app);

// Why the first stage of the game's data cannot be played, for the player: what is
// missing, where the game looked and what to do. Empty when it can be played.
std::string FirstStageProblem();
// A scene of the problem's text alone, kept until the window is closed.
void SetUpProblemScene(Application& app, const std::string& problem);

}  // namespace velto
