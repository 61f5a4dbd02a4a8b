// The page's service worker: keeps this build's files in a cache of its own so that the game starts
// without the network after one visit. The build fills in the cache's name (a hash of the files, so
// each build has its own) and the file list; a new build's worker fills its cache, takes over, and
// deletes the caches of older builds.
const CACHE = 'vantor-@BUILD@';
const FILES = [
  './',
@FILES@];

self.addEventListener('install', (event) => {
  // The page has just loaded these files: the browser's HTTP cache answers most of them after a
  // check with the server (a 304), so they do not come twice.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(
        names.filter((name) => name.startsWith('vantor-') && name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// This build's files from the cache, whatever the address's query says (?log=info); anything else
// from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((cached) => cached || fetch(request)));
});
