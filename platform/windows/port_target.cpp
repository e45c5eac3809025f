/*
 * Decides what kind of port a setting names, testing in a fixed order: blank, queue mark, device
 * prefix, reserved device name, then file. The first match wins, and nothing is opened or copied,
 * so the result points into the setting or a constant.
 */
#include "platform/windows/port_target.h"

#include "platform/host/port_setting.h"
#include "platform/windows/device_names.h"

namespace {

constexpr char kDevicePrefix[] = "\\\\.\\";

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

enum class Letters : uint8_t { exact, any_case };

// `text` begins with `prefix` (lower case where `letters` is any_case).
bool begins_with(SettingText text, const char* prefix, Letters letters) {
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
        if (i >= text.length) return false;
        char c = letters == Letters::any_case ? lower_ascii(text.start[i]) : text.start[i];
        if (c != prefix[i]) return false;
    }
    return true;
}

PortTarget target(PortKind kind, SettingText name) { return PortTarget{kind, name.start, name.length}; }

}  // namespace

PortTarget port_target_from_setting(const char* setting) {
    SettingText value = setting_value(setting);
    // The length leaves out the terminating NUL that sizeof counts.
    if (value.length == 0) return target(PortKind::device, SettingText{kDefaultDevice, sizeof kDefaultDevice - 1});
    if (begins_with(value, kQueueMark, Letters::any_case)) {
        constexpr size_t kMarkLength = sizeof kQueueMark - 1;
        // "Printer: Office" loses the eight characters of the mark, then the blank, leaving
        // "Office" with length 6.
        SettingText name = setting_trimmed(SettingText{value.start + kMarkLength, value.length - kMarkLength});
        return target(name.length == 0 ? PortKind::no_queue : PortKind::queue, name);
    }
    if (begins_with(value, kDevicePrefix, Letters::exact)) return target(PortKind::device, value);
    DeviceNameMatch device = device_name_in(value.start, value.length);
    // The name comes from the match, not from the whole value.
    if (device.kind == DeviceName::bare) return target(PortKind::device, SettingText{device.name, device.length});
    return target(device.kind == DeviceName::none ? PortKind::file : PortKind::not_a_file, value);
}
