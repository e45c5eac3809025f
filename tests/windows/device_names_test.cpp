// Which paths are devices, below the Win32 calls: Windows' own answer (the
// full path GetFullPathNameW makes) decides, whatever the name looks like.
// The answers here are those of Windows 10 and of Windows 11, which differ
// (what LPT1 makes of them is in port_test.cpp).
#include "platform/windows/device_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
    const char* path;
    const char* full_path;  // Windows' answer
    DeviceName kind;
    const char* name;  // the device as Windows' answer names it, "" for none
};

const NameCase kNameCases[] = {
    {"COM1", "\\\\.\\COM1", DeviceName::bare, "COM1"},
    {"prn", "\\\\.\\prn", DeviceName::bare, "prn"},
    {"LPT2:", "\\\\.\\LPT2", DeviceName::bare, "LPT2"},
    {"COM\xC2\xB9", "\\\\.\\COM\xC2\xB9", DeviceName::bare, "COM\xC2\xB9"},  // COM¹
    {"CON", "\\\\.\\CON", DeviceName::console, "CON"},
    {"conout$", "C:\\work\\conout$", DeviceName::console, "conout$"},  // opened as the console all the same
    // Windows 10: a device's name with an extension, or in a folder, is the device.
    {"C:\\t\\nul.txt", "\\\\.\\nul", DeviceName::in_path, "nul"},
    {"COM1.log", "\\\\.\\COM1", DeviceName::in_path, "COM1"},
    {"reports\\lpt1.prn", "\\\\.\\lpt1", DeviceName::in_path, "lpt1"},
    {"C:nul", "\\\\.\\nul", DeviceName::in_path, "nul"},
    {"C:\\t\\con.txt", "\\\\.\\con", DeviceName::in_path, "con"},
    // Windows 11: the same paths are files.
    {"C:\\t\\nul.txt", "C:\\t\\nul.txt", DeviceName::none, ""},
    {"COM1.log", "C:\\work\\COM1.log", DeviceName::none, ""},
    {"C:\\t\\con.txt", "C:\\t\\con.txt", DeviceName::none, ""},
    // Whatever the name, only Windows' answer makes a device.
    {"capture.prn", "C:\\work\\capture.prn", DeviceName::none, ""},
    {"COM10", "C:\\work\\COM10", DeviceName::none, ""},
    {"\\\\?\\C:\\t\\nul.txt", "\\\\?\\C:\\t\\nul.txt", DeviceName::none, ""},
    {"\\\\server\\share\\nul.txt", "\\\\server\\share\\nul.txt", DeviceName::none, ""},
    {"COM1", "", DeviceName::none, ""},  // Windows made no full path of it
    {"x", "\\\\.\\", DeviceName::none, ""},
};

TEST(WindowsDeviceNames, WindowsAnswerDecidesWhatIsADevice) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(std::string(c.path) + " -> " + c.full_path);
        std::string path = c.path;
        std::string full_path = c.full_path;
        DeviceNameMatch match = device_name_in(path.data(), path.size(), full_path.data(), full_path.size());
        EXPECT_EQ(match.kind, c.kind);
        EXPECT_EQ(match.kind == DeviceName::none ? "" : std::string(match.name, match.length), c.name);
    }
}

}  // namespace
