/* A library the tests preload into a program, so that the terminal's modes
 * cannot be read or set, as on a terminal whose driver fails the calls with
 * EIO:
 *   DORLPRINT_TEST_TCGETATTR_FAILS=1       every tcgetattr fails
 *   DORLPRINT_TEST_TCSETATTR_FAILS_FROM=N  the Nth tcsetattr (from 1) and
 *                                          every one after it fail
 * Any other call goes on to the C library. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <termios.h>

static int tcsetattr_calls;

static int fail_with_eio(void) {
    errno = EIO;
    return -1;
}

int tcgetattr(int fd, struct termios *modes) {
    if (getenv("DORLPRINT_TEST_TCGETATTR_FAILS") != NULL) return fail_with_eio();
    int (*next)(int, struct termios *) = (int (*)(int, struct termios *))dlsym(RTLD_NEXT, "tcgetattr");
    return next(fd, modes);
}

int tcsetattr(int fd, int when, const struct termios *modes) {
    const char *from = getenv("DORLPRINT_TEST_TCSETATTR_FAILS_FROM");
    ++tcsetattr_calls;
    if (from != NULL && tcsetattr_calls >= atoi(from)) return fail_with_eio();
    int (*next)(int, int, const struct termios *) =
        (int (*)(int, int, const struct termios *))dlsym(RTLD_NEXT, "tcsetattr");
    return next(fd, when, modes);
}
