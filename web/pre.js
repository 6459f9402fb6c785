// Runs in the page before the game starts: turns the page's query string into the racer's
// command line, and gives the saved store a folder kept in the browser's persistent storage.
(function () {
  // ?scene=NAME&track=N&frames=N&autopilot=1&report=1 -> --scene NAME --track N --frames N
  // --autopilot --report
  var query = new URLSearchParams(window.location.search);
  var args = [];
  ['scene', 'frames', 'seed', 'track'].forEach(function (name) {
    if (query.has(name)) args.push('--' + name, query.get(name));
  });
  ['autopilot', 'report'].forEach(function (name) {
    if (query.get(name) === '1') args.push('--' + name);
  });
  Module['arguments'] = args;

  var storeFolder = '/saved';
  Module['preRun'] = (Module['preRun'] || []).concat(function () {
    ENV['RACER_STORE'] = storeFolder + '/progress.db';
    FS.mkdir(storeFolder);
    FS.mount(IDBFS, {}, storeFolder);
    addRunDependency('racer-store');
    FS.syncfs(true, function (err) {
      if (err) {
        console.error('racer: the saved progress could not be read: ' + err);
      } else if (FS.analyzePath(ENV['RACER_STORE']).exists) {
        var bytes = FS.stat(ENV['RACER_STORE']).size;
        console.log('racer: saved progress restored from the browser (' + bytes + ' bytes)');
      }
      removeRunDependency('racer-store');
    });
  });

  // One copy to the browser's storage at a time; writes made during a copy get one more.
  var saving = false, again = false;
  // The browser's storage takes a file only when its modification time differs from the copy's
  // it holds, to the millisecond. Two writes within one millisecond (or while a headless
  // browser's clock stands still, as it does while the race loop runs) would leave the second
  // one unsaved: every copy first stamps the store a millisecond past the last stamp.
  var lastStamp = 0;
  function stampStore() {
    var path = ENV['RACER_STORE'];
    if (!FS.analyzePath(path).exists) return;
    lastStamp = Math.max(Date.now(), lastStamp + 1);
    FS.utime(path, lastStamp, lastStamp);
  }
  // A short timer chain runs while a copy is pending: the copy itself is browser storage work
  // that a page with no other task to run does not wait for (headless Chromium with a virtual
  // time budget would close the page, and lose the progress, the moment the race loop ends).
  function holdWhileSaving() {
    if (saving) setTimeout(holdWhileSaving, 1);
  }
  Module['racerPersistStore'] = function () {
    if (saving) {
      again = true;
      return;
    }
    saving = true;
    holdWhileSaving();
    stampStore();
    FS.syncfs(false, function (err) {
      if (err) console.error('racer: the saved progress could not be written: ' + err);
      saving = false;
      if (again) {
        again = false;
        Module['racerPersistStore']();
      }
    });
  };
})();
