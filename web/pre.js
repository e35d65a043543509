// The page's side of the game, run inside the module before it starts
// (src/platform/web/Page.cpp is the game's side).
(function () {
  // SDL_GetPrefPath("ZAZ", "zaz") in a page: the save's folder, kept in the
  // browser's storage (IndexedDB). Read back before the game starts, written
  // back after each save and when the page is hidden or left.
  var saveFolder = '/libsdl/ZAZ/zaz';
  var syncing = false;
  var again = false;
  function writeBack() {
    Module.saveStored = false;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.log('sauvegarde du navigateur non ecrite : ' + err);
      if (again) {
        again = false;
        writeBack();
      }
      if (!err && !again) Module.saveStored = true;  // the page's tests wait for this
    });
  }
  Module.zazSaveWritten = writeBack;

  // Two tabs on one save are two copies of the game on one folder: the first
  // holds the browser's lock for as long as it is open, a second plays
  // without saving and says so (the game reads zazSaveHeld).
  function takeSaveLock() {
    if (!navigator.locks) {
      Module.zazSaveHeld = true;  // no locks here: one copy is all there can be
      return;
    }
    addRunDependency('zaz-lock');
    navigator.locks.request('zaz-save', { ifAvailable: true }, function (lock) {
      Module.zazSaveHeld = !!lock;
      removeRunDependency('zaz-lock');
      if (lock) return new Promise(function () {});  // held until the tab goes
    });
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdirTree(saveFolder);
    FS.mount(IDBFS, {}, saveFolder);
    addRunDependency('zaz-save');
    FS.syncfs(true, function (err) {
      if (err) console.log('sauvegarde du navigateur illisible : ' + err);
      removeRunDependency('zaz-save');
    });
    takeSaveLock();
  });

  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') writeBack();
  });
  window.addEventListener('pagehide', writeBack);

  // The back gesture (or the browser's back button) is the game's back key:
  // one history entry of our own is kept on top to catch it.
  history.pushState({ zaz: true }, '');
  window.addEventListener('popstate', function () {
    history.pushState({ zaz: true }, '');
    if (Module.calledRun) Module._zaz_web_back();
  });

  // Zaz's voice comes after the first frame, one file at a time: a line
  // spoken before its file is here is the chirp the game has without one.
  function fetchVoice() {
    var manifest;
    try {
      manifest = JSON.parse(FS.readFile('/assets/voice/manifest.json', { encoding: 'utf8' }));
    } catch (e) {
      return;
    }
    var names = Object.keys(manifest);
    var done = 0;
    function next() {
      if (names.length === 0) {
        Module.voiceFilesFetched = done;
        return;
      }
      var name = names.shift();
      fetch('voice/' + name)
        .then(function (r) {
          if (!r.ok) throw new Error(r.status);
          return r.arrayBuffer();
        })
        .then(function (bytes) {
          FS.writeFile('/assets/voice/' + name, new Uint8Array(bytes));
          ++done;
        })
        .catch(function (e) {
          console.log('voix ' + name + ' absente : ' + e);
        })
        .then(next);
    }
    next();
  }
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    requestAnimationFrame(function () {
      requestAnimationFrame(fetchVoice);
    });
  });
})();
