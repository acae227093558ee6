// The headless web build under node: it reads the same environment as the native game
// (VELTO_ASSET_DIR, XDG_DATA_HOME, ...), which Emscripten would otherwise replace.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () { Object.assign(ENV, process.env); });
