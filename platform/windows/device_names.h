// Which paths Windows takes for a device, as Windows itself says: the full
// path that GetFullPathNameW makes of a device's name is \\.\NAME, of a
// file a path on a drive or share. Which names those are differs between
// versions (Windows 11 takes COM1.txt and C:\t\nul.txt for files, where
// Windows 10 took them for COM1 and NUL), so no table of names is kept
// here: the caller asks Windows and hands its answer in.
//
// Pure code: it builds and is tested on every host. Paths are UTF-8.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum class DeviceName : uint8_t {
    none,     // Windows takes the path for a file
    bare,     // the device's name alone, or with a colon after it: that device, as on DOS
    console,  // CON, CONIN$ or CONOUT$ alone: the console, not a device for a printer
    in_path,  // more than the name (an extension, a folder), which Windows takes for the device all the same
};

struct DeviceNameMatch {
    DeviceName kind;
    const char* name;  // the device's name in `full_path`, after \\.\, when kind is not none
    size_t length;
};

// What `path` (`length` bytes) names, given `full_path`, the full path
// Windows makes of it (empty when it makes none).
DeviceNameMatch device_name_in(const char* path, size_t length, const char* full_path, size_t full_length);
