// The game kept for offline starts. The build writes the list below: every file of one version with
// the SHA-256 of its content. A version is cached whole under a name of its own, and a file whose
// bytes do not match its hash (the host already sends a newer one) fails the install, which is
// tried again at the next start; so a cache never mixes files of two versions. A new version waits
// until no tab runs the old one, then replaces it.
'use strict';

const build = {
  version: 'unbuilt',
  files: {}
};
const cacheName = 'mosquito-' + build.version;
const scope = new URL('./', self.location).pathname;

const hex = (buffer) =>
    Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    await Promise.all(Object.entries(build.files).map(async ([file, hash]) => {
      const response = await fetch(file, {cache: 'no-cache'});
      if (!response.ok) throw new Error(file + ': ' + response.status);
      const digest =
          hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
      if (digest !== hash) throw new Error(file + ' belongs to another version');
      await cache.put(file, response);
    }));
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith('mosquito-') && key !== cacheName) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin ||
      !url.pathname.startsWith(scope))
    return;
  const file = url.pathname.slice(scope.length) || 'index.html';
  // settings.json and anything else not built stay with the network.
  if (!Object.prototype.hasOwnProperty.call(build.files, file)) return;
  event.respondWith((async () => {
    const kept = await (await caches.open(cacheName)).match(file);
    return kept || fetch(event.request);
  })());
});
