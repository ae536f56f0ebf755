// The page's side of the web build, run inside the game's module before it starts (--pre-js): the
// persistent data folder, sound on the first touch, pause on a hidden page, full screen on the first
// tap, the wake lock, and what the page learns from the game (first frame, a scenario's verdict).
// engine/window/web_platform.cpp and app/web_main.cpp call into SkywayShell.
var SkywayShell = (function () {
  var shell = {
    persistent: false,   // the data folder is backed by IndexedDB
    dirty: false,        // something under it changed since the last flush
    syncing: false,
    flushes: 0,          // flushes finished (the browser test waits on this before a reload)
    firstFrameAt: 0,     // ms since navigation start when the first frame was shown
    scenario: null,      // { code, message } once a scenario run ends
    audioUnlocked: false,
    quitted: false,
  };
  var DATA = '/persist';
  var wakeLock = null;

  function under(path) { return typeof path === 'string' && (path === DATA || path.indexOf(DATA + '/') === 0); }

  // Mounted and read back before main runs; a refusal leaves no folder (the store says it is unsaved).
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    var mounted = false;
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
      FS.mkdir(DATA);
      FS.mount(IDBFS, {}, DATA);
      mounted = true;
    } catch (e) {
      console.warn('Progress will not be saved: this browser gives the page no storage (' + e + ')');
    }
    if (!mounted) return;
    addRunDependency('skyway-data');
    FS.syncfs(true, function (err) {
      if (err) {
        console.warn('Progress will not be saved: the browser refused its storage (' + err + ')');
        try { FS.unmount(DATA); FS.rmdir(DATA); } catch (e) {}
      } else {
        shell.persistent = true;
      }
      removeRunDependency('skyway-data');
    });
    // Every change under the folder marks it for the next flush (FS's own calls, wrapped).
    var mark = function (path) { if (under(path)) shell.dirty = true; };
    var wrap = function (name, pathOf) {
      var original = FS[name];
      FS[name] = function () {
        try { mark(pathOf.apply(null, arguments)); } catch (e) {}
        return original.apply(FS, arguments);
      };
    };
    var streamPath = function (stream) { return stream && stream.path; };
    var firstPath = function (path) { return typeof path === 'string' ? PATH_FS.resolve(path) : ''; };
    wrap('write', streamPath);
    wrap('ftruncate', function (fd) { var s = FS.getStream(fd); return s && s.path; });
    ['unlink', 'rmdir', 'mkdir', 'truncate'].forEach(function (n) { wrap(n, firstPath); });
    wrap('rename', function (from, to) { mark(firstPath(to)); return firstPath(from); });
  });

  // After every frame that wrote under the folder: one flush at a time, a later write waits for the next.
  shell.flush = function () {
    if (!shell.persistent || !shell.dirty || shell.syncing) return;
    shell.dirty = false;
    shell.syncing = true;
    FS.syncfs(false, function (err) {
      shell.syncing = false;
      if (err) { console.warn('Could not save progress: ' + err); shell.dirty = true; }
      else shell.flushes++;
    });
  };

  function audioContexts() {
    var list = [];
    if (typeof AL !== 'undefined' && AL.contexts) {
      for (var id in AL.contexts) {
        var c = AL.contexts[id];
        if (c && c.audioCtx) list.push(c.audioCtx);
      }
    }
    return list;
  }
  function setSound(on) {
    audioContexts().forEach(function (ctx) {
      try { if (on) ctx.resume(); else ctx.suspend(); } catch (e) {}
    });
  }

  // Browsers start sound only from a player's gesture; the page goes full screen (and asks for
  // landscape) on the first tap where the browser allows it.
  var askedFullscreen = false;
  function gesture(ev) {
    shell.audioUnlocked = true;
    if (!document.hidden) setSound(true);
    var touch = ev.type === 'touchend' || (ev.pointerType && ev.pointerType === 'touch');
    if (touch && !askedFullscreen) {
      askedFullscreen = true;
      var el = document.documentElement;
      if (el.requestFullscreen && !document.fullscreenElement) {
        el.requestFullscreen({ navigationUI: 'hide' }).then(function () {
          if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
        }).catch(function () {});
      }
    }
  }
  // The events that count as the player's activation: a touch counts when the finger lifts.
  ['pointerup', 'touchend', 'keydown', 'mousedown'].forEach(function (t) {
    window.addEventListener(t, gesture, { capture: true, passive: true });
  });

  // A hidden page (another tab, the phone's app switcher): the sound stops now, the game pauses in its
  // first frame back, and what was written is flushed.
  document.addEventListener('visibilitychange', function () {
    var hidden = document.hidden;
    setSound(!hidden && shell.audioUnlocked);
    if (Module._skyway_page_hidden) Module._skyway_page_hidden(hidden ? 1 : 0);
    if (hidden) shell.flush();
    if (!hidden && wakeLock === 'wanted') shell.wakeLock(true);
  });
  window.addEventListener('pagehide', function () { shell.flush(); });

  // 'running', 'suspended' … for each of the game's audio contexts (the browser test reads it).
  shell.soundState = function () {
    return audioContexts().map(function (ctx) { return ctx.state; }).join(',');
  };

  shell.wakeLock = function (on) {
    if (!navigator.wakeLock) return;
    if (!on) {
      if (wakeLock && wakeLock.release) wakeLock.release().catch(function () {});
      wakeLock = null;
      return;
    }
    navigator.wakeLock.request('screen').then(function (l) { wakeLock = l; }).catch(function () { wakeLock = 'wanted'; });
  };

  shell.firstFrame = function () {
    shell.firstFrameAt = performance.now();
    if (Module.onFirstFrame) Module.onFirstFrame();
  };
  shell.scenarioDone = function (code, message) {
    shell.scenario = { code: code, message: message };
    console.log('scenario result: ' + code + (message ? ' ' + message : ''));
    if (Module.onScenarioDone) Module.onScenarioDone(code, message);
  };
  shell.quit = function () {
    shell.quitted = true;
    shell.flush();
    if (Module.onQuit) Module.onQuit();
  };
  return shell;
})();
if (typeof window !== 'undefined') window.SkywayShell = SkywayShell;
