// Preloaded into the player by bench/main_thread_allocations.sh: counts the allocations made on
// the process's main thread (the window's), and appends the count so far to $MALLOC_COUNT_FILE
// on each SIGUSR2.
#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>
extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);
static volatile unsigned long count;
static pid_t mainTid;
static inline void note(void) { if (mainTid && syscall(SYS_gettid) == mainTid) ++count; }
void* malloc(size_t n) { note(); return __libc_malloc(n); }
void* calloc(size_t a, size_t b) { note(); return __libc_calloc(a, b); }
void* realloc(void* p, size_t n) { note(); return __libc_realloc(p, n); }
int posix_memalign(void** p, size_t a, size_t n) { note(); *p = __libc_memalign(a, n); return *p ? 0 : 12; }
void* aligned_alloc(size_t a, size_t n) { note(); return __libc_memalign(a, n); }
static void report(int sig) {
    (void)sig;
    const char* path = getenv("MALLOC_COUNT_FILE");
    if (!path) return;
    char buf[32]; int i = 31; buf[i] = '\n'; unsigned long c = count;
    do { buf[--i] = '0' + c % 10; c /= 10; } while (c);
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (fd >= 0) { write(fd, buf + i, 32 - i); close(fd); }
}
__attribute__((constructor)) static void init(void) { mainTid = getpid(); signal(SIGUSR2, report); }
