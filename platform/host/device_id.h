// A printer's IEEE 1284 device ID ("MFG:EPSON;MDL:LQ-570;CMD:ESCPL2,BDC;"),
// as --status reads it on both hosted platforms: its maker, model and
// command sets, and whether those include an ESC/P dialect.
//
// Pure: the caller asks the driver for the ID.
#pragma once

#include <stddef.h>

struct DeviceIdText {
    const char* start;
    size_t length;  // 0 when the field is missing
};

// The fields a device ID names by a short key or a long one.
enum class DeviceIdField : unsigned char {
    maker,         // MFG or MANUFACTURER
    model,         // MDL or MODEL
    command_sets,  // CMD or COMMAND SET
};

// The value of `field` in the ID (`length` bytes of `id`), without the
// blanks around it; keys are matched in any case.
DeviceIdText device_id_field(const char* id, size_t length, DeviceIdField field);

// True when one of the comma-separated command sets begins ESC/P or ESCP
// (in any case): ESC/P, ESC/P 2, ESCPL2, ESCP9 and the like.
bool device_id_speaks_escp(DeviceIdText command_sets);
