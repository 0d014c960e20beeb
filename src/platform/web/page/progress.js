// The game's progress folder in the browser's storage: loaded before the game starts, copied back
// after each commit. One tab saves at a time: a second tab on the same profile is told, plays
// without saving, and may take over (the first tab hands over what it holds, then stops saving).
// Storage that fails mid-game (cleared, say) is tried again until it works.
"use strict";
(function () {
  const lockName = "kestrune-progress";
  const refusedLine = "This browser does not let the game save: progress is kept only until the page closes.";
  const channel = typeof BroadcastChannel === "function" ? new BroadcastChannel(lockName) : null;
  let handOver = null; // resolves the held lock, letting another tab have it
  let retryMs = 1000;

  function note(text, button, onClick) {
    showNote(text);
    if (button) {
      const b = document.createElement("button");
      b.textContent = button;
      b.style.marginLeft = "10px";
      b.onclick = onClick;
      document.getElementById("note").appendChild(b);
    }
  }
  function hideNote() { document.getElementById("note").style.display = "none"; }

  // The folder from storage, then the game may start; `saving` says whether this tab copies back.
  function load(saving) {
    FS.mount(IDBFS, {}, "/progress");
    FS.syncfs(true, function (err) {
      if (err) {
        Module.storage = "refused";
        showNote(refusedLine);
      } else {
        Module.storage = saving ? "kept" : "other-tab";
      }
      removeRunDependency("progress");
    });
  }

  // Another tab asked to take over: what this one holds goes to storage first, then the lock.
  function stepDown() {
    Module.saveProgress();
    const wait = () => {
      if (Module.saving) { setTimeout(wait, 50); return; }
      Module.storage = "handed-over";
      note("The game goes on in another tab: this one no longer saves its progress.");
      if (handOver) { handOver(); handOver = null; }
    };
    wait();
  }

  // This tab asks the other to step down and, once it has, starts again with the latest progress.
  function takeOver() {
    note("Taking over from the other tab…");
    channel.postMessage("take-over");
    navigator.locks.request(lockName, () => { location.reload(); });
  }

  Module.preRun = (Module.preRun || []).concat([function () {
    FS.mkdir("/progress");
    let idb = false;
    try { idb = !!window.indexedDB; } catch (e) { idb = false; }
    if (!idb) {
      Module.storage = "refused";
      showNote(refusedLine);
      return;
    }
    addRunDependency("progress");
    if (!navigator.locks) {
      // No way to tell tabs apart here: this one saves, as every tab did before.
      load(true);
      return;
    }
    navigator.locks.request(lockName, { ifAvailable: true }, function (lock) {
      if (!lock) {
        note("The game is already open in another tab: this one plays without saving.",
             channel ? "Play and save here instead" : null, takeOver);
        load(false);
        return undefined;
      }
      if (channel) channel.onmessage = (e) => { if (e.data === "take-over") stepDown(); };
      load(true);
      // Held while this tab saves, let go when it hands over (or closes).
      return new Promise((resolve) => { handOver = resolve; });
    });
  }]);

  // One copy to storage at a time; a commit made meanwhile is copied by one more round.
  Module.saving = false;
  Module.saveAgain = false;
  Module.saves = 0;
  Module.saveFailures = 0;
  Module.saveProgress = function () {
    if (Module.storage !== "kept" && Module.storage !== "retrying") return;
    if (Module.saving) { Module.saveAgain = true; return; }
    Module.saving = true;
    FS.syncfs(false, function (err) {
      Module.saving = false;
      if (err) {
        Module.saveFailures++;
        // The connection to storage may be gone with what was cleared: the next try opens anew.
        if (IDBFS.dbs) delete IDBFS.dbs["/progress"];
        if (Module.storage === "kept") {
          showNote("The browser stopped keeping the game's progress: trying again…");
        }
        Module.storage = "retrying";
        setTimeout(Module.saveProgress, retryMs);
        retryMs = Math.min(retryMs * 2, 30000);
        return;
      }
      Module.saves++;
      retryMs = 1000;
      if (Module.storage === "retrying") {
        Module.storage = "kept";
        showNote("Progress is saved again.");
        setTimeout(hideNote, 4000);
      }
      if (Module.saveAgain) { Module.saveAgain = false; Module.saveProgress(); }
    });
  };
})();
