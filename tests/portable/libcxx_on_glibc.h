// Included first by the strict POSIX check (not with the Linux-branch files, which see glibc's
// own declarations): the glibc functions libc++'s headers call that glibc declares only under
// _GNU_SOURCE. They are libc++'s needs, not the core's, and Apple's C library has each of them
// (the _l functions in <xlocale.h>), so declaring them refuses nothing a Mac would accept.
#pragma once

#include <locale.h>
#include <pthread.h>
#include <stdarg.h>
#include <time.h>

extern "C" {
int pthread_cond_clockwait(pthread_cond_t*, pthread_mutex_t*, clockid_t, const struct timespec*);
long long strtoll_l(const char*, char**, int, locale_t) noexcept;
unsigned long long strtoull_l(const char*, char**, int, locale_t) noexcept;
float strtof_l(const char*, char**, locale_t) noexcept;
double strtod_l(const char*, char**, locale_t) noexcept;
long double strtold_l(const char*, char**, locale_t) noexcept;
int vasprintf(char**, const char*, va_list) noexcept;
}
