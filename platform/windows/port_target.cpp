/*
 * Sorts the value of LPT1 into a kind of port by a chain of tests in which the first match
 * decides, leaving a file for what nothing else claims. No text is copied: the result points into
 * the setting, a constant or the looked-up full path, which must outlive it.
 */
#include "platform/windows/port_target.h"

#include "platform/host/network_target.h"
#include "platform/host/port_setting.h"
#include "platform/windows/device_names.h"

namespace {

constexpr char kDevicePrefix[] = "\\\\.\\";

// Changes A to Z only, so the bytes of a UTF-8 character pass through untouched.
char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

enum class Letters : uint8_t { exact, any_case };

// `text` begins with `prefix` (lower case where `letters` is any_case).
bool begins_with(SettingText text, const char* prefix, Letters letters) {
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
        // The length is checked before the read, since a SettingText need not end in a terminator.
        if (i >= text.length) return false;
        char c = letters == Letters::any_case ? lower_ascii(text.start[i]) : text.start[i];
        if (c != prefix[i]) return false;
    }
    return true;
}

PortTarget target(PortKind kind, SettingText name) { return PortTarget{kind, name.start, name.length, nullptr, 0}; }

}  // namespace

PortTarget port_target_from_setting(const char* setting, FullPathLookup full_path_of) {
    SettingText value = setting_value(setting);
    // sizeof counts the terminator too: 9 for \\.\LPT1, hence a length of 8.
    if (value.length == 0) return target(PortKind::device, SettingText{kDefaultDevice, sizeof kDefaultDevice - 1});
    if (begins_with(value, kQueueMark, Letters::any_case)) {
        constexpr size_t kMarkLength = sizeof kQueueMark - 1;
        // "PRINTER: Laser" loses the 8 characters of the mark, then the blank, which leaves
        // "Laser".
        SettingText name = setting_trimmed(SettingText{value.start + kMarkLength, value.length - kMarkLength});
        return target(name.length == 0 ? PortKind::no_queue : PortKind::queue, name);
    }
    if (network_scheme_in(value)) return target(PortKind::network, value);
    // Such a value is used as written, without asking for its full path.
    if (begins_with(value, kDevicePrefix, Letters::exact)) return target(PortKind::device, value);
    // A device's name alone is opened by the full path Windows gives it.
    SettingText full_path = full_path_of(value);
    DeviceNameMatch device = device_name_in(value.start, value.length, full_path.start, full_path.length);
    switch (device.kind) {
    case DeviceName::none: return target(PortKind::file, value);
    case DeviceName::bare: return target(PortKind::device, full_path);
    case DeviceName::console:
    case DeviceName::in_path: break;
    }
    // The name stays the value as set, so that the message can show it beside the device.
    PortTarget refused = target(PortKind::not_a_file, value);
    refused.device = device.name;
    refused.device_length = device.length;
    return refused;
}
