// Saved data on the web: the folder SDL gives as the preference folder (under /libsdl) lives in the
// browser's IndexedDB. It is read back before the program starts, so the settings store finds the
// last session's file, and written out after each save (Module.persistFiles, called by the store).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('vantor-saved-data');
  FS.syncfs(true, function (error) {
    // Without storage (a private window, a full disk) the game starts with its defaults.
    if (error) console.warn('Vantor: saved data could not be read back: ' + error);
    removeRunDependency('vantor-saved-data');
  });
});

// One write to IndexedDB at a time; saves made while one runs are written by one more after it.
(function () {
  var writing = false;
  var again = false;
  function write() {
    writing = true;
    again = false;
    FS.syncfs(false, function (error) {
      if (error) console.warn('Vantor: saved data could not be written: ' + error);
      writing = false;
      if (again) write();
    });
  }
  Module.persistFiles = function () {
    if (writing) {
      again = true;
    } else {
      write();
    }
  };
})();
