// A printer device (/dev/usb/lp0, /dev/lp0) or a file as printer port 1,
// opened for appending and written without blocking. A file is created if
// missing, except on the filesystem of /dev, where a missing entry is a
// missing printer. A file or FIFO, which two runs could share, is locked
// before its first byte and stays locked to the end, so the bytes of two
// runs never mix.
#pragma once

#include <sys/types.h>

// The first of kDefaultDevices there is, or nullptr.
const char* device_default();

// Opens `path`: the descriptor, or -1 with the errno.
int device_open(const char* path);

// Why device_open() of `path` failed with `error`, as the line on standard
// error says it: the system's reason, or what to mend where that is clear.
struct DeviceTrouble {
    const char* reason;
    const char* remedy;  // "" or a note in brackets, after a blank
};
DeviceTrouble device_trouble(const char* path, int error);

// Takes the lock, where the port needs one, on the descriptor device_open()
// gave. 0 once the port may be written, EAGAIN while another run holds the
// lock, EINTR when a signal came first, ENOLCK once when the filesystem has
// no locks (NFS without its lock daemon, some FUSE filesystems): the port is
// then written unlocked, and 0 comes from there on. Any other errno is the
// lock's own failure.
int device_take_lock(int fd);

// The port needs a lock that it has not got yet: another run holds it.
bool device_lock_pending();

// The process that holds the lock, as fcntl says, or 0 when it does not say.
pid_t device_lock_holder(int fd);

// The descriptor is closed, and the lock went with it.
void device_note_closed();
