#pragma once
// Keeps the GL driver mapped until the test program ends. A test that runs the application's whole
// shutdown ends in SDL_Quit, which closes the X display; Mesa then unloads its driver, and what the driver
// keeps for the life of the process in its static data (the executable heap of its run-time vertex
// translators, made at the first draw) is left with no reference LeakSanitizer can see. The report names
// no frame, since the code that allocated it is gone, so no suppression can match it. The GL test fixture
// avoids the unload by keeping video up; a whole-program test calls this once the window exists.

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace test_support {

inline int PinIfGLDriver(dl_phdr_info* info, size_t, void*) {
    char const* const path = info->dlpi_name;
    if (path == nullptr || path[0] == '\0') return 0;
    char const* const slash = std::strrchr(path, '/');
    char const* const name = slash != nullptr ? slash + 1 : path;
    size_t const length = std::strlen(name);
    bool const driDriver = length > 7 && std::strcmp(name + length - 7, "_dri.so") == 0;
    bool const gallium = std::strncmp(name, "libgallium", 10) == 0;
    // Opening a loaded library again with RTLD_NODELETE marks it never to be unloaded.
    if (driDriver || gallium) dlopen(path, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

// Marks every Mesa driver already loaded in the process never to be unloaded. Safe with none loaded.
inline void KeepGLDriverLoaded() { dl_iterate_phdr(&PinIfGLDriver, nullptr); }

}  // namespace test_support
