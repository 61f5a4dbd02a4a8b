// Saved data on the web: the folder SDL gives as the preference folder (under /libsdl) lives in the
// browser's IndexedDB. It is read back before the program starts, so the settings store finds the
// last session's file, and written out after each save (Module.persistFiles, called by the store).
// Where the browser has no IndexedDB, or it fails, the folder stays in memory: the game plays with
// its settings for this visit only, and says so once in the console.
(function () {
  var inMemory = false;
  function keepInMemory(reason) {
    if (inMemory) return;
    inMemory = true;
    console.warn('Vantor: settings are kept in memory for this visit only (' + reason + ')');
  }

  function hasIndexedDB() {
    try {
      return typeof indexedDB !== 'undefined' && indexedDB !== null && typeof indexedDB.open === 'function';
    } catch (error) {
      // Some browsers throw on the mere access when storage is blocked.
      return false;
    }
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/libsdl');
    if (!hasIndexedDB()) {
      keepInMemory('this browser gives the page no IndexedDB');
      return;
    }
    try {
      FS.mount(IDBFS, {}, '/libsdl');
    } catch (error) {
      keepInMemory('IndexedDB could not be used: ' + error);
      return;
    }
    // The start waits for the read, but not for ever: a database that another tab holds open in
    // an older version can leave the request without an answer.
    var settled = false;
    function settle(problem) {
      if (settled) return;
      settled = true;
      if (problem) keepInMemory(problem);
      removeRunDependency('vantor-saved-data');
    }
    addRunDependency('vantor-saved-data');
    setTimeout(function () { settle('IndexedDB gave no answer within 5 s'); }, 5000);
    FS.syncfs(true, function (error) {
      // A private window or a full disk: the game starts with its defaults, in memory.
      settle(error ? 'the saved settings could not be read back: ' + error : null);
    });
  });

  // One write to IndexedDB at a time; saves made while one runs are written by one more after it.
  var writing = false;
  var again = false;
  function write() {
    writing = true;
    again = false;
    FS.syncfs(false, function (error) {
      writing = false;
      if (error) {
        keepInMemory('the settings could not be written: ' + error);
      } else if (again) {
        write();
      }
    });
  }
  Module.persistFiles = function () {
    if (inMemory) return;
    if (writing) {
      again = true;
    } else {
      write();
    }
  };
})();
