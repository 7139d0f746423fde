// Runs inside tenpin.js before the program: the player's store in IndexedDB, the browser's
// Back during a game, and the hooks the program calls (Module.tenpin*).
(function () {
  'use strict';
  var DATA = '/data';

  // The store: IDBFS at /data, read from IndexedDB before main() and written back after every
  // write of the preference file (one copy at a time; a write during a copy queues another).
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(DATA);
    FS.mount(IDBFS, {}, DATA);
    addRunDependency('tenpin-store');
    FS.syncfs(true, function (err) {
      if (err) {
        // A database that is not ours or cannot be read: the game starts fresh in memory and
        // says so; the database is left as it is until the first write replaces its contents.
        console.error('store: the saved data in this browser could not be read (' + err +
                      '); the game starts fresh');
        Module.tenpinStoreProblem = String(err);
      }
      removeRunDependency('tenpin-store');
    });
  });
  var syncing = false, again = false;
  Module.tenpinPersist = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('store: could not save to IndexedDB (' + err + ')');
      else if (Module.tenpinPersisted) Module.tenpinPersisted();
      if (again) { again = false; Module.tenpinPersist(); }
    });
  };
  Module.tenpinStoreIdle = function () { return !syncing && !again; };

  // Back: while a game is on, one history entry of the page's own stands for it; the browser's
  // Back pops it, which the program takes as the phone's back key (the quit dialog).
  var inGame = false, armed = false, backs = 0;
  window.addEventListener('popstate', function () {
    if (armed) { armed = false; backs++; }
  });
  Module.tenpinTakeBack = function () {
    if (backs === 0) return 0;
    backs--;
    return 1;
  };
  // Called after every frame: its number, whether a game is on, whether the menu's interface
  // is up (the game scene is loaded).
  Module.tenpinFrame = function (frames, gameOn, menuUp) {
    inGame = !!gameOn;
    if (inGame && !armed) {
      history.pushState({ tenpinGame: true }, '');
      armed = true;
    }
    if (Module.onFrame) Module.onFrame(frames, inGame, !!menuUp);
  };
})();
