// How a sanitizer build of a program that opens a window ends (the program
// itself and the window suites).
//
// Libraries SDL opens at run time (D-Bus, the video and sound drivers, the
// software GL and its compiler) stay loaded until the process ends: a leak
// the leak checker finds inside one of them is then named after its library,
// which the suppression file lists, instead of an address in an unloaded
// module that nothing could tell from a leak of ours.
//
// The leak check runs once everything of ours is gone (main has returned and
// our static objects are destroyed) but before the libraries' own destructors
// run. Left to itself the checker runs from the sanitizer runtime's
// destructor, the very last of all, after the GL driver, its compiler, the X
// and D-Bus libraries have torn their state down around threads and memory
// the checker then walks: its stop-the-world tracer crashed there in some
// builds. What it checks is the same: every allocation of ours still
// unreachable at the end of the program.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

#include <cstdlib>

extern "C" int dlclose(void*) { return 0; }

namespace {

void CheckLeaksBeforeTheLibrariesGo() { __lsan_do_leak_check(); }

// Registered before any static object of ours is made, so the check runs
// after the last of them is destroyed; exit runs these handlers before the
// libraries' destructors.
__attribute__((constructor(101))) void RegisterTheLeakCheck() { std::atexit(CheckLeaksBeforeTheLibrariesGo); }

}  // namespace
#endif
