// The web build logs warnings and errors only: a game's info lines come many a second. The page's
// address raises or lowers it, as VANTOR_LOG does on the desktop: ?log=debug|info|warning|error|none.
// Only those names reach the program.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var levels = ['debug', 'info', 'warning', 'error', 'none'];
  var asked = new URLSearchParams(location.search).get('log');
  if (asked !== null && levels.indexOf(asked) < 0) {
    console.warn('Vantor: ?log=' + asked + ' is not a level (' + levels.join(', ') + '); logging warnings');
  }
  ENV.VANTOR_LOG = levels.indexOf(asked) >= 0 ? asked : 'warning';
});
