// Windows' reserved device names: CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to
// LPT9 (COM and LPT with the superscript digits ¹, ² and ³ too), CONIN$ and
// CONOUT$, in any case. A path whose last part is one of them, with any
// extension, with spaces or dots after it, in any folder, is taken by
// Windows for the device itself, not for a file; only a \\?\ path is not.
//
// Pure code: it builds and is tested on every host. Paths are UTF-8.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum class DeviceName : uint8_t {
    none,     // an ordinary path
    bare,     // a device name alone, or with a colon after it: that device, as on DOS
    console,  // CON, CONIN$ or CONOUT$ alone: the console, not a device for a printer
    in_path,  // a reserved name with an extension, or in a folder: Windows would take it for the device
};

struct DeviceNameMatch {
    DeviceName kind;
    const char* name;  // the reserved name as the path spells it, when kind is not none
    size_t length;
};

// What `length` bytes of `path` make of a reserved device name.
DeviceNameMatch device_name_in(const char* path, size_t length);
