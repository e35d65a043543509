// In the sanitizer build (the window tests and the program itself), libraries
// SDL opens at run time (D-Bus, the video and sound drivers) stay loaded until
// the process ends: a leak the leak checker finds inside one of them is then
// named after its library, which the suppression file lists, instead of an
// address in an unloaded module that nothing could tell from a leak of ours.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int dlclose(void*) { return 0; }
#endif
