// Windows' reserved device names, below the Win32 calls: a name alone is
// that device, a path that ends in one is no file (what LPT1 makes of them
// is in port_test.cpp).
#include "platform/windows/device_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
    const char* path;
    DeviceName kind;
    const char* name;  // the reserved name as spelled, "" for none
};

const NameCase kNameCases[] = {
    {"COM1", DeviceName::bare, "COM1"},
    {"prn", DeviceName::bare, "prn"},
    {"LPT2:", DeviceName::bare, "LPT2"},
    {"Nul", DeviceName::bare, "Nul"},
    {"AUX", DeviceName::bare, "AUX"},
    {"COM\xC2\xB9", DeviceName::bare, "COM\xC2\xB9"},  // COM¹
    {"CON", DeviceName::console, "CON"},
    {"conout$", DeviceName::console, "conout$"},
    {"C:\\t\\nul.txt", DeviceName::in_path, "nul"},
    {"C:/t/nul.txt", DeviceName::in_path, "nul"},
    {"reports\\lpt1.prn", DeviceName::in_path, "lpt1"},
    {"COM1.log", DeviceName::in_path, "COM1"},
    {"C:\\t\\COM1", DeviceName::in_path, "COM1"},
    {"C:nul", DeviceName::in_path, "nul"},
    {"nul .txt", DeviceName::in_path, "nul"},
    {"aux.", DeviceName::in_path, "aux"},
    {"C:\\t\\con.txt", DeviceName::in_path, "con"},
    {"D:\\LPT\xC2\xB3.bin", DeviceName::in_path, "LPT\xC2\xB3"},
    {"capture.prn", DeviceName::none, ""},
    {"C:\\nul\\capture.bin", DeviceName::none, ""},  // a folder of that name is no device
    {"COM10", DeviceName::none, ""},
    {"COM0", DeviceName::none, ""},
    {"LPT", DeviceName::none, ""},
    {"nully.txt", DeviceName::none, ""},
    {"console.log", DeviceName::none, ""},
    {"COM\xC2\xB4", DeviceName::none, ""},  // an acute accent, no superscript digit
    {"\\\\?\\C:\\t\\nul.txt", DeviceName::none, ""},
    {"", DeviceName::none, ""},
};

TEST(WindowsDeviceNames, ReservedNamesAloneOrInAPath) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.path);
        std::string path = c.path;
        DeviceNameMatch match = device_name_in(path.data(), path.size());
        EXPECT_EQ(match.kind, c.kind);
        EXPECT_EQ(match.kind == DeviceName::none ? "" : std::string(match.name, match.length), c.name);
    }
}

}  // namespace
