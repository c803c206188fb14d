#pragma once
// The pool of printf-formatted temporary texts. FormatTempString's texts live until the next FreeAll,
// which the application calls at the start of every frame on the main thread.
//
// Threads: only the main thread formats into the pool. The main thread is the one that first created
// the pool, or the one named by NStringMgr::SetMainThread (the application calls it at start-up). On any
// other thread FormatTempString formats into that thread's own buffer instead, which stays valid until
// the same thread's next FormatTempString call or the thread's end; the frame's FreeAll never touches
// it. A worker that needs several texts at once, or one beyond its next call, uses FormatString (an
// owned NString).

#include <cstdarg>
#include <cstdint>
#include <thread>

#include "NMutex.h"
#include "NString.h"
#include "NUtilVector.h"

#if defined(__GNUC__) || defined(__clang__)
#define VORK_PRINTF_FORMAT(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))
#else
#define VORK_PRINTF_FORMAT(formatIndex, firstArg)
#endif

class NStringMgr {
public:
    NUtilVector<char*> buffers;  // the pooled texts (main thread only)
    NMutex mutex;

    static NStringMgr* GetInstance();    // the pool, created on first use; the creating thread becomes the main thread unless one was set
    static NStringMgr* PeekInstance();   // the pool or null; never creates
    static void DestroyInstance();       // frees every pooled text and the pool
    static void SetMainThread(std::thread::id id);  // the thread whose texts go into the pool
    static bool IsMainThread();          // the calling thread is the pool's main thread (true before any is known)

    ~NStringMgr();                  // FreeAll
    void FreeAll();                 // frees every pooled text and empties the list
    char* Add(char* buffer);        // takes ownership of a new[]-allocated text until FreeAll; returns it
    uint32_t GetCount();            // pooled texts right now

private:
    NStringMgr() {}
    NStringMgr(NStringMgr const&) = delete;
    NStringMgr& operator=(NStringMgr const&) = delete;
};

// printf-formats into a temporary text (see the header comment for its lifetime); a format error gives "".
char const* FormatTempString(char const* format, ...) VORK_PRINTF_FORMAT(1, 2);
char const* FormatTempStringV(char const* format, va_list args);  // the same with an argument list
// printf-formats into an owned string: any thread, any lifetime; a format error gives the empty string.
NString FormatString(char const* format, ...) VORK_PRINTF_FORMAT(1, 2);
NString FormatStringV(char const* format, va_list args);
