// files.js - the names of the site's files that the page fetches or registers itself: the two
// packs of the program's data tree and the service worker. The page, the program's script and
// the stylesheet are named by index.html.
export const MENU_PACK = 'spelkalaset-menu.data';
export const GAMES_PACK = 'spelkalaset-games.data';
export const SERVICE_WORKER = 'sw.js';
