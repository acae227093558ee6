// Compiled with the engine's include path alone by the test EngineBoundary: the engine's own
// header must be found and the game's must not.
#include "platform/Log.h"
#include "core/GameManager.h"
