// What LPT1 names on a POSIX host.
#include "platform/posix/port_target.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PortTarget, Lpt1NamesAPathACommandANetworkPrinterOrTheDefaultDevice) {
    struct Case {
        const char* setting;
        PortKind kind;
        const char* name;
    };
    // Blanks go from both ends and after a prefix, but stay inside: " | lp -o raw " gives "lp -o
    // raw". A prefix counts only at the very start, so "./|x" is a path. "cups:" must be in lower
    // case, while "Socket:" is taken in either case and keeps its prefix in the name.
    const Case cases[] = {
        {nullptr, PortKind::default_device, ""},
        {"", PortKind::default_device, ""},
        {" \t", PortKind::default_device, ""},
        {"/dev/usb/lp0", PortKind::path, "/dev/usb/lp0"},
        {" /tmp/capture.prn\t", PortKind::path, "/tmp/capture.prn"},
        {"capture file.prn", PortKind::path, "capture file.prn"},
        {"|lp -d dotmatrix -o raw", PortKind::command, "lp -d dotmatrix -o raw"},
        {" | lp -o raw ", PortKind::command, "lp -o raw"},
        {"|", PortKind::empty_command, ""},
        {"| \t", PortKind::empty_command, ""},
        {"./|x", PortKind::path, "./|x"},
        {"cups:dotmatrix", PortKind::cups, "dotmatrix"},
        {" cups: office-1 ", PortKind::cups, "office-1"},
        {"cups:", PortKind::empty_queue, ""},
        {"cups: \t", PortKind::empty_queue, ""},
        {"./cups:dotmatrix", PortKind::path, "./cups:dotmatrix"},
        {"CUPS:dotmatrix", PortKind::path, "CUPS:dotmatrix"},
        {"cups", PortKind::path, "cups"},
        {" socket://printer:9100 ", PortKind::network, "socket://printer:9100"},
        {"Socket:printer", PortKind::network, "Socket:printer"},
        {"./socket:printer", PortKind::path, "./socket:printer"},
        {"sockets.prn", PortKind::path, "sockets.prn"},
    };
    // One copy serves the cases in turn, so both checks on a target come before the next call uses
    // it again.
    static SettingCopy copy;
    for (const Case& c : cases) {
        PortTarget target = port_target_from_setting(c.setting, copy);
        // Streaming a null char pointer is undefined, so the unset case needs a text of its own.
        const char* shown = c.setting == nullptr ? "(unset)" : c.setting;
        EXPECT_EQ(target.kind, c.kind) << shown;
        EXPECT_STREQ(target.name, c.name) << shown;
    }
}

TEST(PortTarget, AValueLongerThanItsRoomIsRefused) {
    // With its terminating null this value takes kSettingRoom + 1 bytes, one too many.
    std::string setting(kSettingRoom, 'x');
    static SettingCopy copy;
    EXPECT_EQ(port_target_from_setting(setting.c_str(), copy).kind, PortKind::too_long);
    // One character fewer leaves kSettingRoom - 1 and the null, the longest value that is still
    // accepted.
    setting.pop_back();
    EXPECT_EQ(port_target_from_setting(setting.c_str(), copy).kind, PortKind::path);
}

}  // namespace
