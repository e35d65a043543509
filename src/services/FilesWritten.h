#pragma once
// A page's files folder lives in the browser's storage (web/pre.js copies it
// there after each save): a file the services write (the board's token, the
// embedded board) asks for the same copy at once, or a reload would lose it.
// Nothing to do on a desktop, whose files are on disk when written.

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace zaz::services {

inline void FilesWritten() {
#if defined(__EMSCRIPTEN__)
  EM_ASM({
    if (Module.zazSaveWritten) Module.zazSaveWritten();
  });
#endif
}

}  // namespace zaz::services
