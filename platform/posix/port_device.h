// A printer device (/dev/usb/lp0, /dev/lp0) or a file as printer port 1,
// opened for appending and written without blocking. A file is created if
// missing, except on the filesystem of /dev, where a missing entry is a
// missing printer. A file or FIFO, which two runs could share, is locked
// before its first byte and stays locked to the end, so the bytes of two
// runs never mix.
//
// A printer's driver may still hold bytes that a write counted as taken:
// usblp sends each write in a USB transfer of its own (about a millisecond
// a byte) and kills the transfers still under way when the device is
// closed. Its poll says POLLOUT only once they are done, so a character
// device is drained before it is closed. Its driver may also say the
// printer's port status lines (LPGETSTATUS) and its IEEE 1284 device ID.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

// The first of kDefaultDevices there is, or nullptr.
const char* device_default();

// Opens `path`: the descriptor, or -1 with the errno.
int device_open(const char* path);

// The port device_open() gave last is a character device: a printer's
// driver, which may need draining and may say the printer's state.
bool device_is_character();

// How long a byte, or the drain, may wait at most, given LPT1_TIMEOUT.
// A character device that has taken a byte this run may still be sending
// it: the next byte, or the drain, gets the transfer's time, up to
// kTransferBoundMs, even when LPT1_TIMEOUT is shorter. Before the first
// byte is taken nothing is under way, so a printer that takes no byte is
// given up at LPT1_TIMEOUT, 0 included.
constexpr int kTransferBoundMs = 100;
enum class DeviceKind : uint8_t { file_or_fifo, character };
enum class ByteTaken : uint8_t { not_yet, yes };
constexpr int device_wait_bound_ms(int timeout_ms, DeviceKind device, ByteTaken taken) {
    bool in_transfer = device == DeviceKind::character && taken == ByteTaken::yes;
    return in_transfer && timeout_ms < kTransferBoundMs ? kTransferBoundMs : timeout_ms;
}

// Waits until the device has sent what it was given, up to `left_ms`:
// 0 once it has, ETIMEDOUT when it has not, ENODEV when the printer went
// away meanwhile. Signals do not cut it short: the run is ending already.
int device_drain(int fd, int64_t left_ms);

// A parallel printer (lp) whose status lines report a fault: its driver
// would sleep 10 s in the write before failing it, whatever LPT1_TIMEOUT
// says, so the byte is held back while they do and waits as at a busy
// printer. False at once for every other port.
bool device_reports_fault(int fd);

// LPGETSTATUS: the printer's port status lines (platform/host/
// printer_state.h), where the driver answers.
bool device_read_lines(int fd, uint8_t* lines);

// The driver says its printer has gone: a USB printer unplugged while its
// device node remains answers LPGETSTATUS with ENODEV, though the write or
// the drain it cut short may have failed with the transfer's own error.
bool device_gone(int fd);

// The IEEE 1284 device ID, where the driver gives it: usblp's
// LPIOC_GET_DEVICE_ID, else the ieee1284_id its device has in sysfs. The
// length of the ID copied into `text` (NUL-terminated), 0 when there is none.
size_t device_read_id(int fd, char* text, size_t capacity);

// A printer that has gone while its device node stays (a USB printer
// unplugged or switched off): ENODEV.
constexpr char kNotAttachedWords[] = "no printer attached (unplugged or switched off)";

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
