#include "platform/posix/port_device.h"

#include "platform/host/printer_state.h"
#include "platform/posix/port_target.h"
#include "platform/posix/printer_devices.h"
#include "platform/posix/wait.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <linux/lp.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

struct Device {
    bool needs_lock;  // a file or FIFO
    bool locked;
    bool character;
    bool parallel;  // lp, the parallel printer driver
};

// The parallel printer devices' major number (LP_MAJOR).
constexpr unsigned kParallelPrinterMajor = 6;

// usblp's own ioctl: the device ID as the printer gave it when it was
// attached, after two bytes of its length (big-endian, the two included).
constexpr unsigned long device_id_request(size_t length) { return _IOC(_IOC_READ, 'P', 1, length); }
constexpr size_t kDeviceIdLengthBytes = 2;

Device device;

// The directory a file of `path` lies in was found on the filesystem of
// /dev, however the path spells it.
bool on_device_filesystem(int directory) {
    struct stat dev {};
    struct stat found {};
    return stat("/dev", &dev) == 0 && fstat(directory, &found) == 0 && found.st_dev == dev.st_dev;
}

int open_at(int directory, const char* name, int flags) {
    int fd;
    do {
        fd = openat(directory, name, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The directory of `path` ("." when it names none) and the name of the file
// in it ("." when it ends in a slash); false when it does not fit in
// `directory`.
bool split_path(const char* path, char* directory, size_t capacity, const char** file) {
    const char* slash = strrchr(path, '/');
    const char* name = slash == nullptr ? path : slash + 1;
    *file = *name == '\0' ? "." : name;
    if (slash == nullptr) {
        strcpy(directory, ".");
        return true;
    }
    size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
    if (length >= capacity) return false;
    memcpy(directory, path, length);
    directory[length] = '\0';
    return true;
}

}  // namespace

const char* device_default() {
    for (const char* candidate : kDefaultDevices) {
        if (access(candidate, F_OK) == 0) return candidate;
    }
    return nullptr;
}

// A missing entry in a device filesystem is a missing printer, never a file
// to make. Anywhere else a missing file is created; the directory is opened
// first and the file made in it with O_EXCL, so that neither a path that
// climbs with ".." nor a link can make one in /dev.
int device_open(const char* path) {
    char directory_name[PATH_MAX];
    const char* file_name = nullptr;
    if (!split_path(path, directory_name, sizeof directory_name, &file_name)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int directory = open(directory_name, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return -1;
    bool in_device_filesystem = on_device_filesystem(directory);
    int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = open_at(directory, file_name, flags);
    if (fd < 0 && errno == ENOENT && !in_device_filesystem) {
        struct stat link {};
        if (fstatat(directory, file_name, &link, AT_SYMLINK_NOFOLLOW) == 0) {
            errno = ENOENT;  // a link to nothing: where it points is not made
        } else {
            fd = open_at(directory, file_name, flags | O_CREAT | O_EXCL);
            if (fd < 0 && errno == EEXIST) fd = open_at(directory, file_name, flags);
        }
    }
    int saved_errno = errno;
    close(directory);
    errno = saved_errno;
    if (fd >= 0) {
        struct stat found {};
        bool known = fstat(fd, &found) == 0;
        device.needs_lock = known && (S_ISREG(found.st_mode) || S_ISFIFO(found.st_mode));
        device.character = known && S_ISCHR(found.st_mode);
        device.parallel = device.character && major(found.st_rdev) == kParallelPrinterMajor;
    }
    return fd;
}

// A printer device by its name, or any device of the printer group.
bool printer_device(const char* path, const struct stat& found) {
    if (!S_ISCHR(found.st_mode)) return false;
    if (printer_device_path(path)) return true;
    const struct group* owner = getgrgid(found.st_gid);
    return owner != nullptr && strcmp(owner->gr_name, kPrinterGroup) == 0;
}

bool device_is_character() { return device.character; }

int device_drain(int fd, int64_t left_ms) {
    int64_t deadline = wait_now_ms() + left_ms;
    for (;;) {
        struct pollfd port = {fd, POLLOUT, 0};
        int64_t left = deadline - wait_now_ms();
        int n = poll(&port, 1, left > 0 ? static_cast<int>(left) : 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (port.revents & (POLLHUP | POLLERR | POLLNVAL)) return ENODEV;
        if (port.revents & POLLOUT) return 0;
        if (left <= 0) return ETIMEDOUT;
    }
}

// lp fails a write only when nFault is low: with it high, out of paper and
// off line are a printer that takes no byte, and the write says EAGAIN.
bool device_reports_fault(int fd) {
    uint8_t lines = 0;
    return device.parallel && device_read_lines(fd, &lines) && !(lines & kPortLineNoError);
}

bool device_read_lines(int fd, uint8_t* lines) {
    int status = 0;
    if (ioctl(fd, LPGETSTATUS, &status) != 0) return false;
    *lines = static_cast<uint8_t>(status);
    return true;
}

bool device_gone(int fd) {
    int status = 0;
    return ioctl(fd, LPGETSTATUS, &status) != 0 && errno == ENODEV;
}

namespace {

// The ID with its length in front, as usblp gives it: the text alone.
size_t id_from_ioctl(int fd, char* text, size_t capacity) {
    unsigned char answer[1024] = {};
    if (ioctl(fd, device_id_request(sizeof answer), answer) < 0) return 0;
    size_t length = static_cast<size_t>(answer[0]) << 8 | answer[1];
    if (length <= kDeviceIdLengthBytes) return 0;
    // The length is the printer's own, which the driver may have cut.
    const char* id = reinterpret_cast<const char*>(answer + kDeviceIdLengthBytes);
    constexpr size_t kRoom = sizeof answer - kDeviceIdLengthBytes;
    size_t claimed = length - kDeviceIdLengthBytes;
    length = strnlen(id, claimed < kRoom ? claimed : kRoom);
    if (length > kRoom) length = kRoom;
    if (length >= capacity) length = capacity - 1;
    memcpy(text, id, length);
    text[length] = '\0';
    return length;
}

// The device's ieee1284_id in sysfs, found by its number: usblp's
// interface has one.
size_t id_from_sysfs(int fd, char* text, size_t capacity) {
    struct stat found {};
    if (fstat(fd, &found) != 0 || !S_ISCHR(found.st_mode)) return 0;
    char path[64];
    snprintf(path, sizeof path, "/sys/dev/char/%u:%u/device/ieee1284_id", major(found.st_rdev),
             minor(found.st_rdev));
    int id = open(path, O_RDONLY | O_CLOEXEC);
    if (id < 0) return 0;
    ssize_t n = read(id, text, capacity - 1);
    close(id);
    if (n <= 0) return 0;
    size_t length = static_cast<size_t>(n);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\0')) --length;
    text[length] = '\0';
    return length;
}

}  // namespace

size_t device_read_id(int fd, char* text, size_t capacity) {
    if (capacity == 0) return 0;
    size_t length = id_from_ioctl(fd, text, capacity);
    return length > 0 ? length : id_from_sysfs(fd, text, capacity);
}

DeviceTrouble device_trouble(const char* path, int error) {
    if (error == ENODEV) return {kNotAttachedWords, ""};
    struct stat found {};
    bool exists = stat(path, &found) == 0;
    if (error == ENXIO && exists && S_ISFIFO(found.st_mode)) return {"no program is reading this FIFO", ""};
    bool permission = error == EACCES || error == EPERM;
    return {strerror(error), permission && exists && printer_device(path, found) ? " (is the user in the lp group?)" : ""};
}

// The whole file, for writing, without waiting. Another run's lock shows as
// EACCES or EAGAIN; a filesystem without locks as ENOLCK, EOPNOTSUPP or
// EINVAL.
int device_take_lock(int fd) {
    if (!device.needs_lock || device.locked) return 0;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_SETLK, &lock) == 0) {
        device.locked = true;
        return 0;
    }
    switch (errno) {
    case EINTR: return EINTR;
    case EACCES:
    case EAGAIN: return EAGAIN;
    case ENOLCK:
    case EOPNOTSUPP:
    case EINVAL:
        device.needs_lock = false;
        return ENOLCK;
    default: return errno;
    }
}

bool device_lock_pending() { return device.needs_lock && !device.locked; }

pid_t device_lock_holder(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type == F_UNLCK || lock.l_pid <= 0) return 0;
    return lock.l_pid;
}

void device_note_closed() { device.locked = false; }
