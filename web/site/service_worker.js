// Keeps the site usable without a network: on install it caches every file
// the build listed (site_files.json: the page, the engine, shipped trees);
// afterwards each request goes to the network first, so that a changed site
// shows at once, and to the cache when the network fails.

const CACHE = 'vorel-site';
const worker = /** @type {ServiceWorkerGlobalScope} */ (/** @type {unknown} */ (self));

worker.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const listing = await fetch('site_files.json', { cache: 'no-cache' });
    const { files } = await listing.json();
    await cache.addAll(['./', ...files]);
    await worker.skipWaiting();
  })());
});

worker.addEventListener('activate', (event) => {
  event.waitUntil(worker.clients.claim());
});

worker.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== worker.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return response;
    } catch (error) {
      const kept = await cache.match(request, { ignoreSearch: true });
      if (kept) return kept;
      throw error;
    }
  })());
});
