// One tab plays at a time: the game's progress has one writer. A second tab of the game on this
// origin shows a cover and starts nothing (so it writes nothing) until the tab that holds the game
// closes; then it takes over with the progress that tab saved.
'use strict';

window.mosquitoOneTab = function() {
  const forever = () => new Promise(() => {});
  if (!navigator.locks) return Promise.resolve();
  return new Promise((start) => {
    navigator.locks.request('mosquito-bite', {ifAvailable: true}, (lock) => {
      if (lock) {
        start();
        return forever();
      }
      const cover = document.getElementById('elsewhere');
      cover.hidden = false;
      navigator.locks.request('mosquito-bite', () => {
        cover.hidden = true;
        start();
        return forever();
      });
      return undefined;
    });
  });
};
