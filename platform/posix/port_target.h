// What the environment says printer port 1 is: the value of LPT1 read as a
// port, by the rules both hosted platforms share (platform/host/
// port_setting.h). Pure: the caller looks the value up and acts on it.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum class PortKind : uint8_t {
    path,            // a printer device or a file
    command,         // a spooler or filter, run by /bin/sh -c
    cups,            // a CUPS queue, sent one raw job through libcups
    empty_queue,     // "cups:" with no queue name after it: refused
    empty_command,   // "|" with only spaces and tabs after it: refused
    too_long,        // longer than kSettingRoom: refused
    default_device,  // unset or blank: the first of kDefaultDevices there is
    network,         // socket:..., a network printer (platform/host/network_target.h)
};

struct PortTarget {
    PortKind kind;
    const char* name;  // the path, the command or the queue, NUL-terminated; "" for the others
};

constexpr const char* kDefaultDevices[] = {"/dev/usb/lp0", "/dev/lp0"};

// What marks a command.
constexpr char kCommandMark = '|';

// What marks a CUPS queue. A file whose name begins so is written with its
// folder: ./cups:NAME.
constexpr char kQueueMark[] = "cups:";
constexpr size_t kQueueMarkLength = sizeof kQueueMark - 1;

// The room for LPT1's value: the longest an environment entry can carry on
// Linux (MAX_ARG_STRLEN). A longer value, where a system allows one, could
// be neither a path nor an argument of /bin/sh.
constexpr size_t kSettingRoom = 128 * 1024;
using SettingCopy = char[kSettingRoom];

// The port LPT1 names (`setting` nullptr when it is unset). A path or a
// command is copied into `copy`, without the blanks around it, and named
// there:
//   unset or blank   default_device
//   |COMMAND         the command COMMAND (empty_command when it is blank)
//   cups:NAME        the CUPS queue NAME (empty_queue when it is blank)
//   socket:...       a network printer, in any case, read further by the
//                    port (a file of such a name is written ./socket:NAME)
//   anything else    the path
PortTarget port_target_from_setting(const char* setting, SettingCopy& copy);
