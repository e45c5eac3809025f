// A printer's IEEE 1284 device ID, as a driver gives it: key:value; pairs
// such as "MFG:EPSON;MDL:LX-350;CMD:ESC/P,BDC;". Keys are matched without
// regard to case and with the blanks around them dropped; the first pair
// of each kind counts. The maker is MFG or MANUFACTURER, the model MDL or
// MODEL, the command sets CMD or COMMAND SET, a list split by commas.
//
// The command sets include an ESC/P dialect when one of them begins with
// "ESC/P" or "ESCP" in any case (ESC/P 2 is "ESC/P2", "ESCP2" or
// "ESCPL2" as printers name it).
//
// Pure: the caller reads the ID and shows the parts.
#pragma once

#include <stddef.h>

struct IdText {
    const char* start;  // within the ID; nullptr when the ID has no such pair
    size_t length;
};

struct DeviceId {
    IdText maker;
    IdText model;
    IdText command_sets;
};

DeviceId device_id_parse(const char* id, size_t length);

enum class EscpDialect : unsigned char { absent, present };
EscpDialect device_id_escp(IdText command_sets);
