// The game's files that the page fetches after the program has started, apart from index.data: the
// music tracks, which no screen before the game needs. The build fills in the list. Each file that
// comes is written where the game looks for it, and the game is told, so its music starts then; a
// file that cannot come leaves the game without it, said once in the console.
Module.postRun = Module.postRun || [];
Module.postRun.push(function () {
  var files = @LATE_FILES@;
  var folder = '@VANTOR_RESOURCE_DIR@';
  var left = files.length;
  var missing = [];
  function finished() {
    if (--left > 0) return;
    if (missing.length) console.warn('Vantor: the game plays without ' + missing.join(', '));
    if (Module.onLateFilesDone) Module.onLateFilesDone();
  }
  files.forEach(function (file) {
    fetch(file)
      .then(function (response) {
        if (!response.ok) throw new Error('the server answered ' + response.status);
        return response.arrayBuffer();
      })
      .then(function (bytes) {
        var path = folder + '/' + file;
        FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
        FS.writeFile(path, new Uint8Array(bytes));
        Module._vantor_late_file_arrived();
      })
      .catch(function (error) { missing.push(file + ' (' + error.message + ')'); })
      .then(finished);
  });
});
