// What the environment says printer port 1 is: the value of LPT1 read as a
// port, by the rules both hosted platforms share (platform/host/
// port_setting.h).
//
// Pure code: it builds and is tested on every host. Values are UTF-8.
#pragma once

#include "platform/host/port_setting.h"

#include <stddef.h>
#include <stdint.h>

enum class PortKind : uint8_t {
    device,      // a Windows device, opened as it is and never created
    file,        // a file, created if missing and appended to
    queue,       // a Windows printer queue, given the bytes as one document
    no_queue,    // "printer:" with no name after it: refused before any byte
    not_a_file,  // a path Windows would take for a device: refused before any byte
    network,     // socket:..., a network printer (platform/host/network_target.h)
};

// The name is a part of the setting it was read from, or a constant: it
// lasts as long as the setting does.
struct PortTarget {
    PortKind kind;
    const char* name;  // the device or file path, or the queue's name
    size_t name_length;
    const char* device;  // for not_a_file: the device Windows would take it for
    size_t device_length;
};

// Windows' own answer for a path: the full path GetFullPathNameW makes of
// it, in UTF-8, \\.\NAME for a device; empty when it makes none. It lasts
// as long as the target does.
using FullPathLookup = SettingText (*)(SettingText path);

// The LPT1 device. `net use LPT1: \\server\printer` redirects this same
// name, so a DOS-era office set-up reaches its shared printer through it.
constexpr char kDefaultDevice[] = "\\\\.\\LPT1";

// What marks a queue: "printer:NAME", the mark in any case, since the rest
// of a Windows environment is read without regard to case. Spaces and tabs
// around NAME are dropped, as around the whole value.
constexpr char kQueueMark[] = "printer:";

// The port LPT1 names (`setting` nullptr when it is unset), without the
// blanks around the value:
//   unset or blank                       the LPT1 device
//   printer:NAME                         the queue NAME (no_queue when NAME
//                                        is blank)
//   socket:...                           a network printer, in any case,
//                                        read further by the port
//   \\.\NAME                             that device
//   a device's name alone                that device, by the full path
//                                        `full_path_of` gives
//                                        (platform/windows/device_names.h)
//   a path Windows takes for a device    not_a_file (the console's names
//                                        alone too)
//   anything else                        a file at that path
PortTarget port_target_from_setting(const char* setting, FullPathLookup full_path_of);
