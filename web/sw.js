// The game kept for offline play. The build names this version of the
// files (@BUILD@): a new build is a new cache and the old one goes.
const CACHE = 'zaz-@BUILD@';
const CORE = ['./', 'index.html', 'zaz.js', 'zaz.wasm', 'zaz.data', 'manifest.webmanifest',
              'icons/icon-256.png', 'icons/icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(CORE)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('zaz-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The game's own files from the cache first; the voice, fetched after the
// first frame, joins the cache as it arrives. Everything outside the game's
// folder (the board's API, on this origin when zaz-board serves the page, or
// on another) is left to the network: a list must never come from a cache.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET' || !event.request.url.startsWith(self.registration.scope)) return;
  event.respondWith(caches.open(CACHE).then((c) => c.match(event.request, { ignoreSearch: true }).then((hit) => {
    if (hit) return hit;
    return fetch(event.request).then((answer) => {
      if (answer.ok) c.put(event.request, answer.clone());
      return answer;
    });
  })));
});
