// Shows the fault of Mesa 22.3's software renderer that the game avoids by drawing on its own thread (see
// README, Hunting memory faults in play): preloaded into a run of the game with rasterizer threads on, it
// holds each fence's last signal (after the count reached the fence's rank, before the mutex is released)
// for WIDEN_US microseconds (20000), and reports a free of that fence while the signal is still inside it
// (WIDEN_ABORT=1 aborts there, for a stack under gdb). Mesa 22.3's struct lp_fence is assumed: the
// condition at 0x30, the rank at 0x64, the count at 0x68.
//   cc -O2 -shared -fPIC -o /tmp/libwiden.so scripts/mesa-fence-widen.c -ldl -lpthread
//   LP_NUM_THREADS=2 HUNT_SOUND=none HUNT_WINDOW=1280x720 HUNT_MINUTES=2 HUNT_LAND=Hive xvfb-run -a env
//     LD_PRELOAD=/tmp/libwiden.so build-plain-hunt/bin/quenor_session_tests --gtest_also_run_disabled_tests
//     --gtest_filter=HeapHunt.DISABLED_PlayAmongFoes
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#define SLOTS 64
static _Atomic(uintptr_t) inflight[SLOTS];
static int (*real_broadcast)(pthread_cond_t*);
static void (*real_free)(void*);
static _Atomic long reports, widened;
__attribute__((destructor)) static void summary(void) {
    fprintf(stderr, "widen: %ld last signals widened, %ld fences freed inside a signal\n", (long)widened, (long)reports);
}

static int rasterizer_thread(void) {
    char name[16] = {0};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return strncmp(name, "llvmpipe-", 9) == 0;
}

int pthread_cond_broadcast(pthread_cond_t* cond) {
    if (!real_broadcast) real_broadcast = dlsym(RTLD_NEXT, "pthread_cond_broadcast");
    if (!rasterizer_thread()) return real_broadcast(cond);
    // struct lp_fence: reference, id, mutex at 8, condition at 0x30, issued at 0x60, rank at 0x64, count at 0x68.
    unsigned char* const fence = (unsigned char*)cond - 0x30;
    unsigned rank, count;
    memcpy(&rank, fence + 0x64, 4);
    memcpy(&count, fence + 0x68, 4);
    if (rank == 0 || rank > 64 || count != rank) return real_broadcast(cond);
    int slot = -1;
    for (int i = 0; i < SLOTS && slot < 0; ++i) {
        uintptr_t expected = 0;
        if (atomic_compare_exchange_strong(&inflight[i], &expected, (uintptr_t)fence)) slot = i;
    }
    atomic_fetch_add(&widened, 1);
    long const us = getenv("WIDEN_US") ? atol(getenv("WIDEN_US")) : 20000;
    struct timespec pause = {us / 1000000, (us % 1000000) * 1000};
    nanosleep(&pause, NULL);
    int const result = real_broadcast(cond);
    if (slot >= 0) atomic_store(&inflight[slot], 0);
    return result;
}

void free(void* p) {
    if (!real_free) real_free = dlsym(RTLD_NEXT, "free");
    if (p != NULL) {
        for (int i = 0; i < SLOTS; ++i) {
            if (atomic_load(&inflight[i]) == (uintptr_t)p) {
                static const char line[] = "widen: a fence freed while a rasterizer thread is still signalling it\n";
                write(2, line, sizeof line - 1);
                atomic_fetch_add(&reports, 1);
                if (getenv("WIDEN_ABORT")) abort();
            }
        }
    }
    real_free(p);
}
