#pragma once
// The saved store in a browser page. The page (web/pre.js) mounts the browser's persistent
// storage (IndexedDB) at the store's folder and loads it before the game starts; the store
// file then lives in emscripten's in-memory file system and reaches the browser's storage only
// when it is copied back, which persistStore() asks for after every write.

// Copies the store's folder back to the browser's persistent storage, in the background; a
// reload of the page then finds every write made before this call. No-op outside a browser.
void persistStore();
