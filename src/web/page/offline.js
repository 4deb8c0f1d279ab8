// The service worker (sw.js, written by the build with the content hash of every file) keeps the
// game for offline starts; a new version is taken whole once no tab runs the old one. It is
// registered after the first frame, so its downloads never slow the game's own.
'use strict';

window.mosquitoOffline = function() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.register('sw.js').catch(
      (e) => console.warn('no offline copy: ' + e.message));
};
