/* A library preloaded into the programs (LD_PRELOAD) that makes the zero
 * device (/dev/zero) behave as a USB printer's device does under usblp:
 * each write is one transfer that takes its time, a write while the last
 * is under way fails with EAGAIN, poll says POLLOUT only once no transfer
 * is under way, and closing the device kills the transfer still under way,
 * so its byte never reaches the printer. The environment says how the
 * printer behaves:
 *   FAKE_PRINTER_RECEIVED=PATH  each byte whose transfer is done is appended
 *                               there: what the printer received
 *   FAKE_PRINTER_TRANSFER_MS=N  how long a transfer takes (default 1)
 *   FAKE_PRINTER_TAKES=N        the printer takes N bytes; the transfer of
 *                               every byte after them never ends
 *   FAKE_PRINTER_LINES=N        what LPGETSTATUS answers (0x.. for hex);
 *                               unset, the driver does not answer it
 *   FAKE_PRINTER_ID=TEXT        the IEEE 1284 device ID the driver gives
 *   FAKE_PRINTER_GONE=1         the printer is unplugged: writes fail with
 *                               ENODEV, as does LPGETSTATUS, and poll says
 *                               POLLHUP; =N (above 1): writes fail with the
 *                               errno N instead, as a transfer cut short by
 *                               the unplugging may end
 *   FAKE_PRINTER_PARALLEL=1     the device is a parallel printer's (lp, major
 *                               6) instead: a write is done at once or
 *                               refused with EAGAIN, and one while the lines
 *                               report a fault (08h clear) sleeps, as lp's
 *                               does (2 s here, 10 s there), then fails with
 *                               ENOSPC when they say out of paper, EIO else
 * Every other descriptor goes to the C library or the kernel as it is. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#define LPGETSTATUS_REQUEST 0x060b
#define DEVICE_ID_NUMBER 1

struct transfer {
    int under_way;
    unsigned char byte;
    int64_t done_at_ms; /* -1: never */
    long bytes_done;
};

static struct transfer transfer;

static int64_t now_ms(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

static long setting(const char* name, long otherwise) {
    const char* value = getenv(name);
    return value != NULL && *value != '\0' ? strtol(value, NULL, 0) : otherwise;
}

static int gone(void) { return (int)setting("FAKE_PRINTER_GONE", 0); }

static int is_printer(int fd) {
    struct stat found;
    if (fd <= STDERR_FILENO || syscall(SYS_fstat, fd, &found) != 0) return 0;
    return S_ISCHR(found.st_mode) && found.st_rdev == makedev(1, 5);
}

static void received(unsigned char byte) {
    const char* path = getenv("FAKE_PRINTER_RECEIVED");
    if (path == NULL) return;
    int fd = (int)syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    syscall(SYS_write, fd, &byte, 1);
    syscall(SYS_close, fd);
}

/* A transfer whose time has come is done. */
static void settle(void) {
    if (!transfer.under_way || transfer.done_at_ms < 0 || now_ms() < transfer.done_at_ms) return;
    transfer.under_way = 0;
    ++transfer.bytes_done;
    received(transfer.byte);
}

static int parallel(void) { return setting("FAKE_PRINTER_PARALLEL", 0) != 0; }

/* lp's write: the byte is on the port once the call returns. */
static ssize_t parallel_write(unsigned char byte) {
    long lines = setting("FAKE_PRINTER_LINES", 0x18);
    if (!(lines & 0x08)) {
        struct timespec sleep = {2, 0};
        nanosleep(&sleep, NULL);
        errno = (lines & 0x20) ? ENOSPC : EIO;
        return -1;
    }
    long takes = setting("FAKE_PRINTER_TAKES", -1);
    if (takes >= 0 && transfer.bytes_done >= takes) {
        errno = EAGAIN;
        return -1;
    }
    ++transfer.bytes_done;
    received(byte);
    return 1;
}

/* The programs call fstat (the C library's own since 2.33). */
int fstat(int fd, struct stat* found) {
    int result = (int)syscall(SYS_fstat, fd, found);
    if (result == 0 && parallel() && is_printer(fd)) found->st_rdev = makedev(6, 0);
    return result;
}

ssize_t write(int fd, const void* bytes, size_t count) {
    if (!is_printer(fd) || count == 0) return syscall(SYS_write, fd, bytes, count);
    if (gone()) {
        errno = gone() > 1 ? gone() : ENODEV;
        return -1;
    }
    if (parallel()) return parallel_write(*(const unsigned char*)bytes);
    settle();
    if (transfer.under_way) {
        errno = EAGAIN;
        return -1;
    }
    long takes = setting("FAKE_PRINTER_TAKES", -1);
    transfer.under_way = 1;
    transfer.byte = *(const unsigned char*)bytes;
    int stalls = takes >= 0 && transfer.bytes_done >= takes;
    transfer.done_at_ms = stalls ? -1 : now_ms() + setting("FAKE_PRINTER_TRANSFER_MS", 1);
    settle();
    return 1;
}

int poll(struct pollfd* fds, nfds_t count, int timeout_ms) {
    int printer[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int found = 0;
    for (nfds_t i = 0; i < count && i < 8; ++i) {
        if (!is_printer(fds[i].fd)) continue;
        printer[i] = fds[i].fd;
        fds[i].fd = -1;
        found = 1;
    }
    if (!found) return (int)syscall(SYS_poll, fds, count, timeout_ms);
    settle();
    int ready_now = gone() || !transfer.under_way;
    if (ready_now) {
        timeout_ms = 0;
    } else if (transfer.done_at_ms >= 0) {
        int64_t left = transfer.done_at_ms - now_ms();
        if (left < 0) left = 0;
        if (timeout_ms < 0 || left < timeout_ms) timeout_ms = (int)left;
    }
    int n = (int)syscall(SYS_poll, fds, count, timeout_ms);
    int saved_errno = errno;
    settle();
    for (nfds_t i = 0; i < count && i < 8; ++i) {
        if (printer[i] < 0) continue;
        fds[i].fd = printer[i];
        if (n < 0) continue;
        fds[i].revents = gone() ? POLLHUP : !transfer.under_way ? (fds[i].events & POLLOUT) : 0;
        if (fds[i].revents != 0) ++n;
    }
    errno = saved_errno;
    return n;
}

int close(int fd) {
    if (is_printer(fd)) transfer.under_way = 0; /* killed: its byte is lost */
    return (int)syscall(SYS_close, fd);
}

int ioctl(int fd, unsigned long request, ...) {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (!is_printer(fd)) return (int)syscall(SYS_ioctl, fd, request, argument);
    if (gone()) {
        errno = ENODEV;
        return -1;
    }
    if (request == LPGETSTATUS_REQUEST && getenv("FAKE_PRINTER_LINES") != NULL) {
        *(int*)argument = (int)setting("FAKE_PRINTER_LINES", 0);
        return 0;
    }
    const char* id = getenv("FAKE_PRINTER_ID");
    if (_IOC_TYPE(request) == 'P' && _IOC_NR(request) == DEVICE_ID_NUMBER && _IOC_DIR(request) == _IOC_READ &&
        id != NULL) {
        size_t room = _IOC_SIZE(request);
        size_t length = strlen(id) + 2;
        if (length > room) length = room;
        unsigned char* answer = argument;
        answer[0] = (unsigned char)(length >> 8);
        answer[1] = (unsigned char)length;
        memcpy(answer + 2, id, length - 2);
        return 0;
    }
    errno = ENOTTY;
    return -1;
}
