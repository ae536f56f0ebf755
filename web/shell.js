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

  // The clipboard. A page may write the clipboard but not read it without asking, so the page keeps the
  // text for the game's next paste itself: what the game last copied, or what the player pasted into the
  // page. Where the browser refuses the copy, or the game wants a paste and the page holds none, a box
  // over the game shows the code to copy, or takes the code the player pastes.
  shell.clipboard = '';      // the text the game's next paste gets
  shell.copies = 0;          // copies the browser's clipboard took (the browser test reads it)
  shell.copy = function (text) {
    shell.clipboard = text;
    var refused = function (why) {
      console.warn('Could not copy to the clipboard (' + why + '): the code is shown to copy by hand');
      codeBox('copy', text);
    };
    if (!navigator.clipboard || !navigator.clipboard.writeText) { refused('no clipboard for this page'); return; }
    navigator.clipboard.writeText(text).then(function () { shell.copies++; }, function (e) { refused(e); });
  };
  shell.pasteText = function () {
    if (shell.clipboard) return shell.clipboard;
    codeBox('paste', '');
    return '';
  };
  shell.pasteBoxShown = function () { return !!(box && box.style.display !== 'none' && box.dataset.mode === 'paste'); };
  document.addEventListener('paste', function (e) {
    var t = e.clipboardData && e.clipboardData.getData('text');
    if (t && t.trim()) shell.clipboard = t.trim();
  });

  var box = null;
  function codeBox(mode, text) {
    if (typeof document === 'undefined' || !document.body) return;
    if (!box) {
      box = document.createElement('div');
      box.id = 'codebox';
      box.style.cssText = 'position:fixed;left:0;top:0;right:0;bottom:0;display:flex;align-items:center;' +
        'justify-content:center;background:rgba(8,14,30,0.72);z-index:20;touch-action:auto;';
      box.innerHTML = '<div style="background:#16233f;color:#fff;font:600 17px sans-serif;padding:16px;' +
        'border-radius:14px;width:min(560px,86vw);box-shadow:0 6px 24px #0008">' +
        '<div id="codebox-caption" style="margin-bottom:10px"></div>' +
        '<textarea id="codebox-text" rows="3" spellcheck="false" style="width:100%;box-sizing:border-box;' +
        'font:14px monospace;border-radius:8px;padding:8px;resize:none"></textarea>' +
        '<div style="display:flex;gap:10px;justify-content:flex-end;margin-top:10px">' +
        '<button id="codebox-cancel" style="font:600 17px sans-serif;padding:10px 20px;border-radius:10px;' +
        'border:0;background:#5b6577;color:#fff">Cancel</button>' +
        '<button id="codebox-ok" style="font:600 17px sans-serif;padding:10px 20px;border-radius:10px;' +
        'border:0;background:#2e9e4f;color:#fff"></button></div></div>';
      document.body.appendChild(box);
      // The keys typed here are the box's: the game's keyboard handler on the window never sees them.
      ['keydown', 'keyup', 'keypress'].forEach(function (t) {
        box.addEventListener(t, function (e) { e.stopPropagation(); });
      });
      box.querySelector('#codebox-cancel').addEventListener('click', function () { box.style.display = 'none'; });
      box.querySelector('#codebox-ok').addEventListener('click', function () {
        var area = box.querySelector('#codebox-text');
        box.style.display = 'none';
        if (box.dataset.mode !== 'paste') return;
        var t = area.value.trim();
        if (!t) return;
        shell.clipboard = t;
        if (Module._skyway_import_pasted) Module._skyway_import_pasted();
      });
    }
    var area = box.querySelector('#codebox-text');
    box.dataset.mode = mode;
    box.querySelector('#codebox-caption').textContent = mode === 'copy'
      ? 'The browser would not let the game copy. Copy this track code and send it to a friend:'
      : 'Paste a track code here (a friend\'s, or one you shared), then Import:';
    box.querySelector('#codebox-ok').textContent = mode === 'copy' ? 'Done' : 'Import';
    box.querySelector('#codebox-cancel').style.display = mode === 'copy' ? 'none' : '';
    area.readOnly = mode === 'copy';
    area.value = text;
    area.placeholder = mode === 'paste' ? 'SKT1-...' : '';
    box.style.display = 'flex';
    area.focus();
    if (mode === 'copy') area.select();
  }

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
