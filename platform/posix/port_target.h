// What the environment says printer port 1 is: the value of LPT1 read as a
// port, and LPT1_TIMEOUT read as the longest wait for one byte. Pure: the
// caller looks the values up and acts on them.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum class PortKind : uint8_t {
    path,            // a printer device or a file
    command,         // a spooler or filter, run by /bin/sh -c
    empty_command,   // "|" with only spaces and tabs after it: refused
    default_device,  // unset or empty: the first of kDefaultDevices there is
};

struct PortTarget {
    PortKind kind;
    const char* name;  // the path or the command, inside the setting; "" for the others
};

constexpr const char* kDefaultDevices[] = {"/dev/usb/lp0", "/dev/lp0"};

// What marks a command.
constexpr char kCommandMark = '|';

// The port LPT1 names (`setting` nullptr when it is unset):
//   unset or empty   default_device
//   |COMMAND         the command COMMAND (empty_command when it is blank)
//   anything else    the path
PortTarget port_target_from_setting(const char* setting);

// The longest wait for one byte, in milliseconds, from LPT1_TIMEOUT
// (`setting` nullptr when it is unset): a number of seconds from 0 (no
// waiting) to a day, fractions allowed. Anything else, or nothing, gives
// the 20 s a PC BIOS waits.
constexpr int kDefaultTimeoutMs = 20000;
int port_target_timeout_ms(const char* setting);

// A time-out as the lines on standard error give it ("20 s", "0.3 s").
constexpr size_t kSecondsTextRoom = 32;
void port_target_seconds_text(int ms, char (&text)[kSecondsTextRoom]);
