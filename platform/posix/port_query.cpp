#include "platform/posix/port_query.h"

#include "platform/host/status_report.h"
#include "platform/posix/cups_status.h"
#include "platform/posix/network_printer.h"
#include "platform/posix/port_device.h"
#include "platform/posix/port_target.h"
#include "platform/posix/printer_status.h"
#include "platform/printer.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

SettingCopy setting;

void write_line(const char* label, const char* text, size_t length) {
    printf("%s: %.*s\n", label, static_cast<int>(length), text);
}

void state_line(const char* words) { write_line(kStatusStateLabel, words, strlen(words)); }

void port_line(const char* name, const char* kind) { printf("%s: %s, %s\n", kStatusPortLabel, name, kind); }

// A port that cannot be opened, with the reason a run would give.
uint8_t unreachable(const char* name, int error) {
    DeviceTrouble trouble = device_trouble(name, error);
    printf("%s: %s%s\n", kStatusStateLabel, trouble.reason, trouble.remedy);
    return printer_status_from_errno(error);
}

// A printer's driver is asked for its ID and its status lines; one that
// says neither is a device that cannot tell.
uint8_t show_device(const char* name) {
    port_line(name, "a device");
    int fd = open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == EBUSY) {
        // The printer drivers let one program open a printer at a time: a
        // byte would wait for the other to let go.
        state_line("in use by another program");
        return kPrinterTimeOut;
    }
    if (fd < 0) return unreachable(name, errno);
    char id[1024];
    size_t length = device_read_id(fd, id, sizeof id);
    if (length > 0) status_report_device_id(id, length, write_line);
    uint8_t lines = 0;
    DriverLines said = device_read_lines(fd, &lines) ? DriverLines::said : DriverLines::not_said;
    close(fd);
    return status_report_device_state(said, lines, write_line);
}

// Opening a FIFO for writing without blocking fails with ENXIO while no
// program has it open for reading.
uint8_t show_fifo(const char* name) {
    port_line(name, "a FIFO");
    int fd = open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENXIO) {
        state_line("no program is reading it");
        return kPrinterTimeOut;
    }
    if (fd < 0) return unreachable(name, errno);
    close(fd);
    state_line("a program is reading it");
    return kPrinterAccepted;
}

// A missing file is made by a run, except on the filesystem of /dev, where
// it is a missing printer; the file is not made here.
uint8_t show_path(const char* name) {
    struct stat found {};
    if (stat(name, &found) != 0) {
        int error = errno;
        if (error != ENOENT || strncmp(name, "/dev/", 5) == 0) {
            port_line(name, "not there");
            return unreachable(name, error);
        }
        port_line(name, "a file");
        state_line(kStatusNotThereYet);
        return kPrinterAccepted;
    }
    if (S_ISCHR(found.st_mode)) return show_device(name);
    if (S_ISFIFO(found.st_mode)) return show_fifo(name);
    if (!S_ISREG(found.st_mode)) {
        port_line(name, "neither a file nor a device");
        return unreachable(name, S_ISDIR(found.st_mode) ? EISDIR : ENXIO);
    }
    port_line(name, "a file");
    if (access(name, W_OK) != 0) return unreachable(name, errno);
    state_line(kStatusFileReady);
    return kPrinterAccepted;
}

// --status takes no signal of its own: the break key ends it as it ends
// any command.
bool never_stop() { return false; }

}  // namespace

// One case for each kind of port LPT1 can name.
uint8_t port_query_show(int timeout_ms) {
    PortTarget target = port_target_from_setting(getenv("LPT1"), setting);
    switch (target.kind) {
    case PortKind::path: return show_path(target.name);
    case PortKind::command:
        printf("%s: %c%s, a spooler command\n", kStatusPortLabel, kCommandMark, target.name);
        state_line(kStatusCannotBeAsked);
        return kPrinterAccepted;
    case PortKind::default_device: {
        const char* found = device_default();
        if (found != nullptr) return show_path(found);
        printf("%s: unset, and neither %s nor %s exists\n", kStatusPortLabel, kDefaultDevices[0], kDefaultDevices[1]);
        state_line("no printer");
        return kPrinterTimeOut;
    }
    case PortKind::cups: return cups_status(target.name, timeout_ms);
    case PortKind::network: return network_printer_status(target.name, timeout_ms, never_stop);
    case PortKind::empty_queue:
        printf("%s: no queue named after '%s'\n", kStatusPortLabel, kQueueMark);
        state_line(kStatusRefused);
        return kPrinterIoError;
    case PortKind::empty_command:
        printf("%s: an empty command after '%c'\n", kStatusPortLabel, kCommandMark);
        state_line(kStatusRefused);
        return kPrinterIoError;
    case PortKind::too_long:
        printf("%s: longer than %zu bytes\n", kStatusPortLabel, kSettingRoom - 1);
        state_line(kStatusRefused);
        return kPrinterIoError;
    }
    return kPrinterIoError;
}
