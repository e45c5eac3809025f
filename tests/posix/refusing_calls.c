/* A library preloaded into the programs (LD_PRELOAD) that fails one kind of
 * system call as a system would, where the test cannot make the system do
 * it. The environment says which, each with the errno to fail with:
 *   REFUSE_LOCK=N        a lock (F_SETLK): N = ENOLCK as on NFS without
 *                        its lock daemon, or another failure
 *   REFUSE_SPAWN=N       posix_spawn(): N = EAGAIN at the limit of processes
 *   REFUSE_OPEN=NAME:N   opening the file NAME (the last part of the path)
 *   REFUSE_OPEN_TIMES=K  with REFUSE_OPEN, only its first K opens fail:
 *                        a device another program lets go of meanwhile
 *   DORLPRINT_TEST_TCGETATTR_FAILS=1       every tcgetattr fails with EIO,
 *                                          as on a terminal whose driver
 *                                          fails the call
 *   DORLPRINT_TEST_TCSETATTR_FAILS_FROM=N  the Nth tcsetattr (from 1) and
 *                                          every one after it fail so
 *   DORLPRINT_TEST_TCSETATTR_FAILS_AT=N    the Nth tcsetattr alone fails so
 *   DORLPRINT_TEST_LOOKUP_HANGS=1  getaddrinfo of a name never answers, as
 *                                  with a name server that drops the
 *                                  questions (an address written as one is
 *                                  still read)
 * Everything else goes to the C library or the kernel as it is. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <netdb.h>
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

/* The errno REFUSE_... names, or 0 for none. */
static int refusal(const char* name) {
    const char* value = getenv(name);
    return value != NULL ? atoi(value) : 0;
}

static int lock_refused(int command) {
    return (command == F_SETLK || command == F_SETLKW) ? refusal("REFUSE_LOCK") : 0;
}

/* The C library has both names for the one call. */
int fcntl(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    int error = lock_refused(command);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return (int)syscall(SYS_fcntl, fd, command, argument);
}
int fcntl64(int fd, int command, ...) __attribute__((alias("fcntl")));

typedef int spawn_function(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                           char* const[], char* const[]);

int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
    int error = refusal("REFUSE_SPAWN");
    if (error != 0) return error;
    spawn_function* next = (spawn_function*)dlsym(RTLD_NEXT, "posix_spawn");
    return next(pid, path, actions, attributes, argv, envp);
}

/* The errno for opening `path`, when REFUSE_OPEN names its last part. */
static int open_refused(const char* path) {
    const char* value = getenv("REFUSE_OPEN");
    const char* colon = value != NULL ? strrchr(value, ':') : NULL;
    if (colon == NULL) return 0;
    const char* slash = strrchr(path, '/');
    const char* name = slash != NULL ? slash + 1 : path;
    size_t length = (size_t)(colon - value);
    if (strlen(name) != length || strncmp(name, value, length) != 0) return 0;
    static int refused_opens;
    const char* times = getenv("REFUSE_OPEN_TIMES");
    if (times != NULL && refused_opens >= atoi(times)) return 0;
    ++refused_opens;
    return atoi(colon + 1);
}

int openat(int directory, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t)va_arg(arguments, int) : 0;
    va_end(arguments);
    int error = open_refused(path);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return (int)syscall(SYS_openat, directory, path, flags, mode);
}
int openat64(int directory, const char* path, int flags, ...) __attribute__((alias("openat")));

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t)va_arg(arguments, int) : 0;
    va_end(arguments);
    return openat(AT_FDCWD, path, flags, mode);
}
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

static int tcsetattr_calls;

static int fail_with_eio(void) {
    errno = EIO;
    return -1;
}

int tcgetattr(int fd, struct termios* modes) {
    if (getenv("DORLPRINT_TEST_TCGETATTR_FAILS") != NULL) return fail_with_eio();
    int (*next)(int, struct termios*) = (int (*)(int, struct termios*))dlsym(RTLD_NEXT, "tcgetattr");
    return next(fd, modes);
}

int tcsetattr(int fd, int when, const struct termios* modes) {
    const char* from = getenv("DORLPRINT_TEST_TCSETATTR_FAILS_FROM");
    const char* at = getenv("DORLPRINT_TEST_TCSETATTR_FAILS_AT");
    ++tcsetattr_calls;
    if (from != NULL && tcsetattr_calls >= atoi(from)) return fail_with_eio();
    if (at != NULL && tcsetattr_calls == atoi(at)) return fail_with_eio();
    int (*next)(int, int, const struct termios*) = (int (*)(int, int, const struct termios*))dlsym(RTLD_NEXT, "tcsetattr");
    return next(fd, when, modes);
}

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** found) {
    if (getenv("DORLPRINT_TEST_LOOKUP_HANGS") != NULL && (hints == NULL || !(hints->ai_flags & AI_NUMERICHOST))) {
        for (;;) pause();
    }
    int (*next)(const char*, const char*, const struct addrinfo*, struct addrinfo**) =
        (int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**))dlsym(RTLD_NEXT, "getaddrinfo");
    return next(node, service, hints, found);
}
