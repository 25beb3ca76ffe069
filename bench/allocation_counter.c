/* A preloaded allocator shim that counts the process's allocations (malloc, calloc, realloc and
 * the aligned forms; C++'s operator new and GLib's g_malloc end in them), for
 * bench/allocations_per_call.py. On the signal SIGRTMIN + 7 (JavaScriptCore takes the user signals for
 * its own threads) it writes the count so far to
 * "$ALLOCATION_COUNT_FILE.PID" (async-signal-safe calls only), so that a bench can read the count
 * of one process before and after a stretch of work. Each call goes straight to glibc's own
 * allocator, so the shim allocates nothing itself. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* pointer, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

static atomic_ulong allocations;

void* malloc(size_t size) {
    atomic_fetch_add_explicit(&allocations, 1, memory_order_relaxed);
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    atomic_fetch_add_explicit(&allocations, 1, memory_order_relaxed);
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size) {
    atomic_fetch_add_explicit(&allocations, 1, memory_order_relaxed);
    return __libc_realloc(pointer, size);
}

void* memalign(size_t alignment, size_t size) {
    atomic_fetch_add_explicit(&allocations, 1, memory_order_relaxed);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    return memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    void* pointer = memalign(alignment, size);
    if (pointer == NULL) {
        return 12; /* ENOMEM */
    }
    *out = pointer;
    return 0;
}

static size_t decimal(unsigned long value, char* out) {
    char digits[24];
    size_t count = 0;
    do {
        digits[count++] = (char)('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (size_t i = 0; i < count; ++i) {
        out[i] = digits[count - 1 - i];
    }
    return count;
}

static void write_count(int signal_number) {
    (void)signal_number;
    unsigned long count = atomic_load_explicit(&allocations, memory_order_relaxed);
    const char* base = getenv("ALLOCATION_COUNT_FILE");
    if (base == NULL) {
        return;
    }
    char path[4096];
    size_t length = strlen(base);
    if (length + 32 > sizeof path) {
        return;
    }
    memcpy(path, base, length);
    path[length++] = '.';
    length += decimal((unsigned long)getpid(), path + length);
    path[length] = '\0';
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    char text[24];
    size_t size = decimal(count, text);
    text[size++] = '\n';
    ssize_t written = write(fd, text, size);
    (void)written;
    close(fd);
}

__attribute__((constructor)) static void install_handler(void) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = write_count;
    action.sa_flags = SA_RESTART;
    sigaction(SIGRTMIN + 7, &action, NULL);
}
