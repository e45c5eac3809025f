/*
 * Recognises a printer device by spelling alone, a listed prefix and then only decimal digits,
 * without asking the file system.
 */
#include "platform/posix/printer_devices.h"

#include <string.h>

namespace {

constexpr const char* kPrinterDevicePrefixes[] = {"/dev/usb/lp", "/dev/lp", "/dev/parport"};

bool only_digits(const char* text) {
    // Without this a bare prefix such as /dev/lp would pass, the loop finding nothing to reject.
    if (*text == '\0') return false;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') return false;
    }
    return true;
}

}  // namespace

bool printer_device_path(const char* path) {
    for (const char* prefix : kPrinterDevicePrefixes) {
        size_t length = strlen(prefix);
        if (strncmp(path, prefix, length) == 0 && only_digits(path + length)) return true;
    }
    return false;
}
