#include "platform/posix/port_device.h"

#include "platform/posix/port_target.h"
#include "platform/posix/printer_devices.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Device {
    bool needs_lock;  // a file or FIFO
    bool locked;
};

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
        device.needs_lock = fstat(fd, &found) == 0 && (S_ISREG(found.st_mode) || S_ISFIFO(found.st_mode));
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

DeviceTrouble device_trouble(const char* path, int error) {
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
