// How the sanitizer build of a program that opens a window runs (the program
// itself and the window suites).
#if defined(__SANITIZE_ADDRESS__)

// Libraries SDL opens at run time (D-Bus, the video and sound drivers) stay
// loaded until the process ends: a leak the leak checker finds inside one of
// them is then named after its library, which the suppression file lists,
// instead of an address in an unloaded module that nothing could tell from a
// leak of ours.
extern "C" int dlclose(void*) { return 0; }

// The runtime's own record of the thread-local blocks of libraries loaded
// after start-up (all of SDL and its drivers, once the window module is
// opened) misreads this C library's: the leak check at exit then walked a
// block "at 0x230d, 96 GB long" and its tracer died of the fault. Without
// that record nothing goes unchecked: the C library takes those blocks from
// the heap the checker walks anyway, as allocations of the dynamic loader,
// which it counts as live and scans.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

#endif
