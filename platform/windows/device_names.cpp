#include "platform/windows/device_names.h"

namespace {

constexpr char kDevicePrefix[] = "\\\\.\\";
constexpr size_t kDevicePrefixLength = sizeof kDevicePrefix - 1;
// CreateFileW opens the console for these names alone, whatever the full
// path of one would be.
constexpr const char* kConsoleNames[] = {"CON", "CONIN$", "CONOUT$"};

struct Text {
    const char* start;
    size_t length;
};

char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The same letters, ASCII in any case and every other byte as it is.
bool same_letters(Text a, Text b) {
    if (a.length != b.length) return false;
    for (size_t i = 0; i < a.length; ++i) {
        if (upper_ascii(a.start[i]) != upper_ascii(b.start[i])) return false;
    }
    return true;
}

Text text_of(const char* name) {
    size_t length = 0;
    while (name[length] != '\0') ++length;
    return Text{name, length};
}

// `path` is `name` alone, or `name` and a colon, as DOS writes a device.
bool is_alone(Text path, Text name) {
    if (path.length == name.length + 1 && path.start[name.length] == ':') --path.length;
    return same_letters(path, name);
}

bool is_console(Text path) {
    for (const char* name : kConsoleNames) {
        if (is_alone(path, text_of(name))) return true;
    }
    return false;
}

}  // namespace

// 1. the console's own names alone are the console;
// 2. Windows' answer must be \\.\NAME for anything to be a device;
// 3. the path is the device itself when it is NAME alone (or NAME:), and
//    one Windows would take for the device when it says more.
DeviceNameMatch device_name_in(const char* path, size_t length, const char* full_path, size_t full_length) {
    Text whole{path, length};
    Text answer{full_path, full_length};
    bool device = answer.length > kDevicePrefixLength &&
                  same_letters(Text{answer.start, kDevicePrefixLength}, text_of(kDevicePrefix));
    Text name = device ? Text{answer.start + kDevicePrefixLength, answer.length - kDevicePrefixLength} : whole;
    if (is_console(whole)) return DeviceNameMatch{DeviceName::console, name.start, name.length};
    if (!device) return DeviceNameMatch{DeviceName::none, nullptr, 0};
    DeviceName kind = is_alone(whole, name) ? DeviceName::bare : DeviceName::in_path;
    return DeviceNameMatch{kind, name.start, name.length};
}
