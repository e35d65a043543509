// The headless runner under node: the host's files under /host, the working
// folder the host's, so that a relative path names the same file as for the
// native build. The game's own files (/data, /assets) are built in.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/host');
  FS.mount(NODEFS, { root: '/' }, '/host');
  FS.chdir('/host' + process.cwd());
});
