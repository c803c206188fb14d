#pragma once
// Keeps every library the test program has loaded mapped until it ends. A test that runs the
// application's whole shutdown ends in SDL_Quit, which closes the X display and lets go of the libraries
// SDL opened itself: Mesa then unloads its driver, and SDL its device library (libudev). What such a
// library keeps for the life of the process in its static data (the executable heap of Mesa's run-time
// vertex translators, made at the first draw; libudev's own allocations) is then left with no
// reference LeakSanitizer can see, and the report names no frame, since the code that allocated it is
// gone, so no suppression can match it. The GL test fixture avoids the unload by keeping video up; a
// whole-program test calls this once the window exists.

#include <dlfcn.h>
#include <link.h>

namespace test_support {

inline int PinLibrary(dl_phdr_info* info, size_t, void*) {
    char const* const path = info->dlpi_name;
    // The program itself has no name here; the vDSO is no file.
    if (path == nullptr || path[0] != '/') return 0;
    // Opening a loaded library again with RTLD_NODELETE marks it never to be unloaded.
    dlopen(path, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

// Marks every library already loaded in the process never to be unloaded.
inline void KeepLoadedLibraries() { dl_iterate_phdr(&PinLibrary, nullptr); }

}  // namespace test_support
