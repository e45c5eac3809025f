// Printer port 1 on Windows, below the Win32 calls: what LPT1 names, and
// what a Windows error becomes as printer status.
#include "platform/printer.h"
#include "platform/windows/port_status.h"
#include "platform/windows/port_target.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Windows' answer as the test sets it: the full path of each value asked
// for, and a file in the current folder for any other.
std::map<std::string, std::string> windows_answers;
std::string last_answer;

SettingText full_path_as_set(SettingText path) {
    std::string value(path.start, path.length);
    auto found = windows_answers.find(value);
    last_answer = found != windows_answers.end() ? found->second : "C:\\work\\" + value;
    return SettingText{last_answer.data(), last_answer.size()};
}

TEST(WindowsPortStatus, WindowsErrorsBecomeOneJudgedBit) {
    constexpr uint32_t kAccessDenied = 5;
    constexpr uint32_t kGeneralFailure = 31;
    constexpr uint32_t kWriteFault = 29;
    struct Case {
        uint32_t error;
        uint8_t status;
    };
    const Case cases[] = {
        {kWindowsDiskFull, kPrinterOutOfPaper},
        {kWindowsHandleDiskFull, kPrinterOutOfPaper},
        {kWindowsOutOfPaper, kPrinterOutOfPaper},
        {kWindowsFileNotFound, kPrinterTimeOut},
        {kWindowsPathNotFound, kPrinterTimeOut},
        {kWindowsBadNetPath, kPrinterTimeOut},
        {kWindowsBadNetName, kPrinterTimeOut},
        {kWindowsInvalidPrinterName, kPrinterTimeOut},
        {kWindowsNotReady, kPrinterTimeOut},
        {kWindowsDeviceNotExisting, kPrinterTimeOut},
        {kWindowsSharingViolation, kPrinterTimeOut},
        {kWindowsSemaphoreTimeOut, kPrinterTimeOut},
        {kWindowsWaitTimeOut, kPrinterTimeOut},
        {kWindowsTimeOut, kPrinterTimeOut},
        {kWindowsOperationAborted, kPrinterTimeOut},
        {kAccessDenied, kPrinterIoError},
        {kGeneralFailure, kPrinterIoError},
        {kWriteFault, kPrinterIoError},
        {kWindowsInvalidName, kPrinterIoError},  // a path Windows would take for a device
        {kWindowsInvalidParameter, kPrinterIoError},  // the refused empty queue name
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printer_status_from_windows_error(c.error), c.status) << "error " << c.error;
    }
    EXPECT_EQ(printer_status_from_windows_error(0), kPrinterAccepted);
}

// The port given back at the end: a queue that refused the document at
// EndDocPrinter (or failed to close) is an I/O error whatever the reason,
// which the run frame reports on the screen as error 57.
TEST(WindowsPortStatus, ADocumentRefusedAtItsEndIsAnIoError) {
    constexpr uint32_t kAccessDenied = 5;
    for (uint32_t error : {kAccessDenied, uint32_t{kWindowsDiskFull}, uint32_t{kWindowsTimeOut},
                           uint32_t{kWindowsInvalidPrinterName}}) {
        EXPECT_EQ(printer_status_at_finish(error), kPrinterIoError) << "error " << error;
    }
    EXPECT_EQ(printer_status_at_finish(0), kPrinterAccepted);
    EXPECT_EQ(printer_status_at_finish(kWindowsWaitTimeOut), kPrinterTimeOut) << "the program's own wait ran out";
}

TEST(WindowsPortTarget, Lpt1NamesTheDeviceAQueueANetworkPrinterOrAFile) {
    struct Case {
        const char* setting;
        PortKind kind;
        const char* name;
    };
    const Case cases[] = {
        {nullptr, PortKind::device, "\\\\.\\LPT1"},
        {"", PortKind::device, "\\\\.\\LPT1"},
        {"   ", PortKind::device, "\\\\.\\LPT1"},  // `set LPT1= ` meant to clear it
        {" \t", PortKind::device, "\\\\.\\LPT1"},
        {"printer:Office", PortKind::queue, "Office"},
        {"printer:HP LaserJet 4 (copy 1)", PortKind::queue, "HP LaserJet 4 (copy 1)"},
        {"printer:  Office \t", PortKind::queue, "Office"},
        {"PRINTER:x", PortKind::queue, "x"},
        {"Printer:\\\\server\\forms", PortKind::queue, "\\\\server\\forms"},
        {"printer:Büro", PortKind::queue, "Büro"},
        {"printer:", PortKind::no_queue, ""},
        {"printer:   ", PortKind::no_queue, ""},
        {"printer:\t", PortKind::no_queue, ""},
        {" printer:x ", PortKind::queue, "x"},  // `set LPT1=printer:x & prog` keeps the blank
        {"printers:x", PortKind::file, "printers:x"},
        {"printer", PortKind::file, "printer"},
        {"\\\\.\\LPT2", PortKind::device, "\\\\.\\LPT2"},
        {"\\\\.\\pipe\\forms", PortKind::device, "\\\\.\\pipe\\forms"},
        {"C:\\forms\\capture.prn", PortKind::file, "C:\\forms\\capture.prn"},
        {"capture.prn", PortKind::file, "capture.prn"},
        {"\\\\server\\share\\capture.prn", PortKind::file, "\\\\server\\share\\capture.prn"},
        {"c:/forms/Büro.prn", PortKind::file, "c:/forms/Büro.prn"},
        {" capture.prn\t", PortKind::file, "capture.prn"},
        {"\t\\\\.\\LPT2 ", PortKind::device, "\\\\.\\LPT2"},
        // What Windows takes for a device (device_names_test.cpp).
        {"COM1:", PortKind::device, "\\\\.\\COM1"},
        {"PRN", PortKind::device, "\\\\.\\PRN"},
        {" PRN ", PortKind::device, "\\\\.\\PRN"},
        {"CON", PortKind::not_a_file, "CON"},
        {"C:\\t\\nul.txt", PortKind::not_a_file, "C:\\t\\nul.txt"},
        {"COM1.log", PortKind::file, "COM1.log"},  // a file, where Windows says so
        {" socket://printer:9100 ", PortKind::network, "socket://printer:9100"},
        {"SOCKET:x", PortKind::network, "SOCKET:x"},
        {".\\socket:x", PortKind::file, ".\\socket:x"},
    };
    windows_answers = {{"COM1:", "\\\\.\\COM1"},
                       {"PRN", "\\\\.\\PRN"},
                       {"CON", "\\\\.\\CON"},
                       {"C:\\t\\nul.txt", "\\\\.\\nul"}};
    for (const Case& c : cases) {
        const char* shown = c.setting == nullptr ? "(unset)" : c.setting;
        PortTarget target = port_target_from_setting(c.setting, full_path_as_set);
        EXPECT_EQ(target.kind, c.kind) << shown;
        EXPECT_EQ(std::string(target.name, target.name_length), c.name) << shown;
    }
}

// One path, as two versions of Windows answer for it: refused where the
// answer is a device, with that device's name for the line that says so,
// and a file where it is not.
TEST(WindowsPortTarget, APathIsRefusedOnlyWhereWindowsTakesItForADevice) {
    struct Case {
        const char* windows;
        const char* answer;
        PortKind kind;
        const char* device;
    };
    const Case cases[] = {
        {"Windows 10", "\\\\.\\COM1", PortKind::not_a_file, "COM1"},
        {"Windows 11", "C:\\work\\reports\\COM1.txt", PortKind::file, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windows);
        windows_answers = {{"reports\\COM1.txt", c.answer}};
        PortTarget target = port_target_from_setting("reports\\COM1.txt", full_path_as_set);
        EXPECT_EQ(target.kind, c.kind);
        EXPECT_EQ(std::string(target.name, target.name_length), "reports\\COM1.txt");
        EXPECT_EQ(target.device == nullptr ? "" : std::string(target.device, target.device_length), c.device);
    }
}

}  // namespace
