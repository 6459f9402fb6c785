#include "platform/store/web_store.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

void persistStore() {
#ifdef __EMSCRIPTEN__
  // web/pre.js coalesces overlapping requests into one copy after the running one.
  EM_ASM(Module.racerPersistStore());
#endif
}
