/* A library preloaded into the programs (LD_PRELOAD) that makes a TCP
 * connection's send queue look as though the printer acknowledged none of
 * the last bytes, as a printer does whose network interface has stopped
 * answering: a peer on the loopback interface always acknowledges at once.
 *   DORLPRINT_TEST_SEND_QUEUE=N   ioctl(SIOCOUTQ) on a socket answers N
 *   DORLPRINT_TEST_SEND_QUEUE_CALLS=K   only for the first K such calls,
 *                                 the kernel's own answer after them: the
 *                                 printer acknowledges late
 * Every other call goes to the kernel as it is. */
#define _GNU_SOURCE
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

static int is_socket(int fd) {
    struct stat status;
    return fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

int ioctl(int fd, unsigned long request, ...) {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    const char* queued = getenv("DORLPRINT_TEST_SEND_QUEUE");
    const char* calls = getenv("DORLPRINT_TEST_SEND_QUEUE_CALLS");
    static int answered = 0;
    if (request == SIOCOUTQ && queued != NULL && is_socket(fd) && (calls == NULL || answered++ < atoi(calls))) {
        *(int*)argument = atoi(queued);
        return 0;
    }
    return (int)syscall(SYS_ioctl, fd, request, argument);
}
