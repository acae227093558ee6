// The page's side of the game, before main: the saved data comes back from IndexedDB,
// the game data sits at /assets, sound may start after the first tap, and the phone's
// back button is the game's back key.
var veltoSaves = '/home/web_user/.local/share';
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['VELTO_ASSET_DIR'] = '/assets';
  ENV['LANG'] = (navigator.language || 'en').replace('-', '_') + '.UTF-8';
  FS.mkdirTree(veltoSaves);
  FS.mount(IDBFS, {}, veltoSaves);
  addRunDependency('velto-saves');
  FS.syncfs(true, function (error) {
    if (error) console.warn('Velto: the saved data could not be read from the browser (' + error + '); starting fresh');
    removeRunDependency('velto-saves');
  });
});

// One sync into IndexedDB at a time; a save that comes while one runs asks for another.
var veltoSync = { running: false, again: false };
Module['veltoKeepFiles'] = function () {
  if (veltoSync.running) { veltoSync.again = true; return; }
  veltoSync.running = true;
  FS.syncfs(false, function (error) {
    veltoSync.running = false;
    if (error) console.error('Velto: saving into the browser failed: ' + error);
    if (veltoSync.again) { veltoSync.again = false; Module['veltoKeepFiles'](); }
  });
};

// Browsers keep audio silent until a gesture: every audio context made is resumed on the
// first tap or key.
(function () {
  var contexts = [];
  var Base = window.AudioContext || window.webkitAudioContext;
  if (!Base) return;
  var Tracked = function (options) { var c = new Base(options); contexts.push(c); return c; };
  Tracked.prototype = Base.prototype;
  window.AudioContext = Tracked;
  window.webkitAudioContext = Tracked;
  var resume = function () { contexts.forEach(function (c) { if (c.state !== 'running') c.resume(); }); };
  ['pointerdown', 'touchend', 'keydown'].forEach(function (name) { window.addEventListener(name, resume, true); });
})();

// The back button of a phone's browser walks the page's history: one entry is kept on
// top, and leaving it presses Escape, the game's back key.
(function () {
  history.pushState({ velto: true }, '');
  window.addEventListener('popstate', function () {
    history.pushState({ velto: true }, '');
    ['keydown', 'keyup'].forEach(function (type) {
      var e = new KeyboardEvent(type, { key: 'Escape', code: 'Escape', bubbles: true });
      Object.defineProperty(e, 'keyCode', { get: function () { return 27; } });
      Object.defineProperty(e, 'which', { get: function () { return 27; } });
      window.dispatchEvent(e);
    });
  });
})();
