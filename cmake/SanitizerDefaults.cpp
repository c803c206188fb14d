// The default runtime options of every program of the sanitized build (ASAN_OPTIONS still overrides them).
//
// intercept_tls_get_addr=0: GCC 12's sanitizer runtime records the extent of each dynamically allocated
// thread-local block when the loader hands it out, and when the block starts 16 bytes past a page boundary
// it takes the 16 bytes before it for a header of the glibc 2.19 loader and reads the block's start and size
// from there. Today's loader allocates the block with malloc, so those bytes are the allocator's own chunk
// header: the recorded range is garbage (for libLLVM's 24-byte block, pulled in by Mesa's software
// renderer: start 0x2c49, size 0x1800001102), and the leak checker's tracer faults reading it at exit
// ("Tracer caught signal 11") whenever that allocation lands on a page boundary. Without the record the
// blocks are still scanned: the leak checker counts every allocation the dynamic loader makes as reachable
// and scans its contents.
// The runtime calls this before its shadow memory is up: nothing in it may be instrumented.
extern "C" __attribute__((no_sanitize_address, no_sanitize("undefined"), visibility("default"))) char const*
__asan_default_options() {
    return "intercept_tls_get_addr=0";
}
