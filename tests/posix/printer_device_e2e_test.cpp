// How the real programs meet a printer device: every byte it counted as
// taken reaches the printer before the device is closed, a byte that waits
// too long is judged by the printer's status lines, an unplugged printer is
// named, and --status says what LPT1 leads to. The device is the zero
// device, made a USB printer by a library preloaded into the program
// (fake_printer.c): each byte a transfer of its own, killed at close.
#include "program_fixture.h"
#include "pty_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const std::string kDorlprint = DORLPRINT_PATH;
const std::string kNodorlprint = NODORLPRINT_PATH;
const std::string kPrinter = "/dev/zero";

class PrinterDevice : public ProgramFixture {
protected:
    // The environment of a run at the fake printer, with its settings.
    std::vector<std::string> at_printer(const std::vector<std::string>& settings) {
        std::vector<std::string> environment = {"LPT1=" + kPrinter, "LD_PRELOAD=" FAKE_PRINTER_PATH,
                                                "ASAN_OPTIONS=verify_asan_link_order=0",
                                                "FAKE_PRINTER_RECEIVED=" + received_path_};
        environment.insert(environment.end(), settings.begin(), settings.end());
        return environment;
    }

    // What the printer received, in hex.
    std::string received() const { return hex(read_file(received_path_)); }

    std::string received_path_ = dir_.path("received");
};

struct Delivery {
    const char* name;
    const std::string& program;
    std::vector<std::string> settings;
    const std::string& stream;
};

void PrintTo(const Delivery& c, std::ostream* out) { *out << c.name; }

class EveryByte : public PrinterDevice, public ::testing::WithParamInterface<Delivery> {};

// Without the drain the printer would lose the last byte of every run.
TEST_P(EveryByte, ReachesThePrinterBeforeTheEnd) {
    const Delivery& c = GetParam();
    RunOptions o = options(c.program, at_printer(c.settings));
    o.stderr_path = dir_.path("err");
    PtySession s(o);
    if (&c.program == &kDorlprint) {
        ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
        s.type("y\r");
        ASSERT_TRUE(s.wait_for_text(kSecondQuestion)) << s.screen().text();
        s.type("y\r");
    }
    EXPECT_EQ(s.wait_exit(), 0) << read_file(dir_.path("err"));
    EXPECT_EQ(received(), c.stream);
    EXPECT_EQ(read_file(dir_.path("err")), "");
}

const Delivery kDeliveries[] = {
    {"Reset", kNodorlprint, {}, kResetStream},
    {"ResetAtASlowPrinter", kNodorlprint, {"FAKE_PRINTER_TRANSFER_MS=30"}, kResetStream},
    // A ready printer prints at LPT1_TIMEOUT=0: each byte waits for the
    // transfer of the one before.
    {"ResetAtTimeOutZero", kNodorlprint, {"LPT1_TIMEOUT=0", "FAKE_PRINTER_TRANSFER_MS=5"}, kResetStream},
    {"CondensedCompact", kDorlprint, {}, kCondensedCompactStream},
    {"CondensedCompactAtTimeOutZero", kDorlprint, {"LPT1_TIMEOUT=0", "FAKE_PRINTER_TRANSFER_MS=5"},
     kCondensedCompactStream},
    {"ResetAtAParallelPrinter", kNodorlprint, {"FAKE_PRINTER_PARALLEL=1"}, kResetStream},
};

INSTANTIATE_TEST_SUITE_P(Device, EveryByte, ::testing::ValuesIn(kDeliveries), ::testing::PrintToStringParamName());

struct Stuck {
    const char* name;
    std::vector<std::string> settings;
    int status;
    std::string reason;    // after "nodorlprint: LPT1 /dev/zero: "
    std::string received;  // what reached the printer
};

void PrintTo(const Stuck& c, std::ostream* out) { *out << c.name; }

class StuckPrinter : public PrinterDevice, public ::testing::WithParamInterface<Stuck> {};

// The ESC is taken into a transfer that never ends, so the "@" waits; or
// the ESC reaches the printer and the "@" is left in its transfer at the
// drain. Either way the printer's lines name what stopped it.
TEST_P(StuckPrinter, EndsWithWhatItsStatusLinesSay) {
    const Stuck& c = GetParam();
    std::vector<std::string> settings = c.settings;
    if (settings[0].rfind("LPT1_TIMEOUT=", 0) != 0) settings.insert(settings.begin(), "LPT1_TIMEOUT=0.3");
    RunOptions o = options(kNodorlprint, at_printer(settings));
    o.stderr_path = dir_.path("err");
    PtySession s(o);
    EXPECT_EQ(s.wait_exit(), c.status);
    EXPECT_TRUE(s.screen().text().find("Error " + std::to_string(c.status) + "  at pgm-ctr: ") !=
                std::string::npos)
        << s.screen().text();
    EXPECT_EQ(read_file(dir_.path("err")), "nodorlprint: LPT1 " + kPrinter + ": " + c.reason + "\n");
    EXPECT_EQ(received(), c.received);
}

const std::string kFor = ", for 0.3 s (LPT1_TIMEOUT)";

const Stuck kStuckPrinters[] = {
    {"OutOfPaper", {"FAKE_PRINTER_TAKES=0", "FAKE_PRINTER_LINES=0x38"}, 27, "out of paper" + kFor, ""},
    {"OffLineWithAnError", {"FAKE_PRINTER_TAKES=0", "FAKE_PRINTER_LINES=0x00"}, 57,
     "off line, reports an error" + kFor, ""},
    {"AnError", {"FAKE_PRINTER_TAKES=0", "FAKE_PRINTER_LINES=0x10"}, 57, "reports an error" + kFor, ""},
    {"OffLine", {"FAKE_PRINTER_TAKES=0", "FAKE_PRINTER_LINES=0x08"}, 24, "off line" + kFor, ""},
    {"Busy", {"FAKE_PRINTER_TAKES=0", "FAKE_PRINTER_LINES=0x18"}, 24, "takes no byte (busy)" + kFor, ""},
    {"SaysNothing", {"FAKE_PRINTER_TAKES=0"}, 24, "no byte accepted within 0.3 s (LPT1_TIMEOUT)", ""},
    {"OutOfPaperAtTheDrain", {"FAKE_PRINTER_TAKES=1", "FAKE_PRINTER_LINES=0x38"}, 27, "out of paper" + kFor, "1B"},
    {"SaysNothingAtTheDrain", {"FAKE_PRINTER_TAKES=1"}, 24,
     "the last bytes were not sent within 0.3 s (LPT1_TIMEOUT)", "1B"},
    // LPT1_TIMEOUT=0 gives the transfer of the ESC its bound, 0.1 s.
    {"SaysNothingAtTimeOutZero", {"LPT1_TIMEOUT=0", "FAKE_PRINTER_TAKES=0"}, 24,
     "no byte accepted within 0.1 s (LPT1_TIMEOUT)", ""},
    {"Unplugged", {"FAKE_PRINTER_GONE=1"}, 24, "no printer attached (unplugged or switched off)", ""},
    // A transfer cut short by the unplugging may fail the write with its own
    // error; the driver still says the printer has gone.
    {"UnpluggedMidTransfer", {"FAKE_PRINTER_GONE=5"}, 24, "no printer attached (unplugged or switched off)", ""},
    // A parallel printer that reports a fault is not written to, since lp
    // would sleep 10 s first: LPT1_TIMEOUT bounds the wait.
    {"ParallelOutOfPaperWithAFault", {"FAKE_PRINTER_PARALLEL=1", "FAKE_PRINTER_LINES=0x30"}, 27,
     "out of paper" + kFor, ""},
    {"ParallelOffLineWithAFault", {"FAKE_PRINTER_PARALLEL=1", "FAKE_PRINTER_LINES=0x00"}, 57,
     "off line, reports an error" + kFor, ""},
    // Without a fault lp takes no byte, and the lines still say why.
    {"ParallelOffLine", {"FAKE_PRINTER_PARALLEL=1", "FAKE_PRINTER_TAKES=1", "FAKE_PRINTER_LINES=0x08"}, 24,
     "off line" + kFor, "1B"},
};

INSTANTIATE_TEST_SUITE_P(Device, StuckPrinter, ::testing::ValuesIn(kStuckPrinters),
                         ::testing::PrintToStringParamName());

// An end from outside closes the port too: the byte still in its transfer
// is waited for first.
TEST_F(PrinterDevice, AnEndWaitsForTheTransferUnderWay) {
    RunOptions o = options(kDorlprint, at_printer({"FAKE_PRINTER_TRANSFER_MS=1500"}));
    PtySession s(o);
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
    s.signal(SIGTERM);
    EXPECT_EQ(s.wait_exit(), 128 + SIGTERM);
    EXPECT_EQ(received(), kResetStream);
}

struct StatusCase {
    const char* name;
    std::string port;  // "DIR/" stands for the test's folder
    std::vector<std::string> settings;
    int status;
    std::string lines;  // "DIR/" as above
};

void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

std::string in_folder(std::string text, const std::string& folder) {
    const std::string mark = "DIR/";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + folder.size())) {
        text.replace(at, mark.size(), folder);
    }
    return text;
}

class Status : public PrinterDevice, public ::testing::WithParamInterface<StatusCase> {
protected:
    void SetUp() override {
        ASSERT_EQ(mkfifo(dir_.path("fifo").c_str(), 0600), 0);
        ASSERT_EQ(mkfifo(dir_.path("read-fifo").c_str(), 0600), 0);
        reader_ = open(dir_.path("read-fifo").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader_, 0);
        std::string id = dir_.path("written.prn");
        ASSERT_EQ(close(open(id.c_str(), O_WRONLY | O_CREAT, 0644)), 0);
    }
    void TearDown() override {
        if (reader_ >= 0) close(reader_);
    }
    int reader_ = -1;
};

// --status writes its lines and sends nothing, whatever the port is.
TEST_P(Status, SaysWhatTheLeadsToAndSendsNothing) {
    const StatusCase& c = GetParam();
    std::vector<std::string> environment = at_printer(c.settings);
    environment[0] = "LPT1=" + in_folder(c.port, dir_.path(""));
    RunOptions o = options(kNodorlprint, environment);
    o.arguments = {"--status"};
    o.stdout_path = dir_.path("out");
    o.stderr_path = dir_.path("err");
    DetachedRun run(o);
    EXPECT_EQ(run.wait_exit(), c.status);
    EXPECT_EQ(read_file(dir_.path("out")), in_folder(c.lines, dir_.path("")));
    EXPECT_EQ(read_file(dir_.path("err")), "");
    EXPECT_EQ(received(), "");
    EXPECT_NE(access(dir_.path("missing.prn").c_str(), F_OK), 0) << "a file was made";
}

const StatusCase kStatusCases[] = {
    {"APrinterWithItsDeviceId", kPrinter,
     {"FAKE_PRINTER_ID=MFG:EPSON;CMD:ESC/P,BDC;MDL:LX-350;", "FAKE_PRINTER_LINES=0x18"}, 0,
     "LPT1: /dev/zero, a device\nmaker: EPSON\nmodel: LX-350\ncommand sets: ESC/P,BDC\nESC/P: yes\n"
     "state: ready\n"},
    {"APrinterOutOfPaper", kPrinter, {"FAKE_PRINTER_ID=MFG:HP;CMD:PCL;", "FAKE_PRINTER_LINES=0x38"}, 27,
     "LPT1: /dev/zero, a device\nmaker: HP\ncommand sets: PCL\nESC/P: no\nstate: out of paper\n"},
    {"APrinterOffLine", kPrinter, {"FAKE_PRINTER_LINES=0x08"}, 24, "LPT1: /dev/zero, a device\nstate: off line\n"},
    {"APrinterWithAnError", kPrinter, {"FAKE_PRINTER_LINES=0x10"}, 57,
     "LPT1: /dev/zero, a device\nstate: reports an error\n"},
    {"ADeviceThatSaysNothing", kPrinter, {}, 0, "LPT1: /dev/zero, a device\nstate: not said by its driver\n"},
    {"AMissingDevice", "/dev/usb/lp-none", {}, 24,
     "LPT1: /dev/usb/lp-none, not there\nstate: No such file or directory\n"},
    {"AFile", "DIR/written.prn", {}, 0, "LPT1: DIR/written.prn, a file\nstate: ready\n"},
    {"AFileNotThereYet", "DIR/missing.prn", {}, 0,
     "LPT1: DIR/missing.prn, a file\nstate: not there yet: a run makes it\n"},
    {"AFifoWithoutAReader", "DIR/fifo", {}, 24, "LPT1: DIR/fifo, a FIFO\nstate: no program is reading it\n"},
    {"AFifoWithAReader", "DIR/read-fifo", {}, 0, "LPT1: DIR/read-fifo, a FIFO\nstate: a program is reading it\n"},
    {"ACommand", "|cat >DIR/missing.prn", {}, 0,
     "LPT1: |cat >DIR/missing.prn, a spooler command\nstate: cannot be asked: the command takes the bytes on\n"},
};

// The option may be abbreviated, and lines that cannot be written are said.
TEST_F(PrinterDevice, StatusAbbreviatedAndUnwritten) {
    for (const char* out : {"out", "/dev/full"}) {
        SCOPED_TRACE(out);
        RunOptions o = options(kDorlprint, at_printer({"FAKE_PRINTER_LINES=0x18"}));
        o.arguments = {"--stat"};
        o.stdout_path = out[0] == '/' ? out : dir_.path(out);
        o.stderr_path = dir_.path("err");
        DetachedRun run(o);
        bool full = out[0] == '/';
        EXPECT_EQ(run.wait_exit(), full ? 1 : 0);
        EXPECT_EQ(read_file(dir_.path("err")),
                  full ? "dorlprint: the status could not be written: No space left on device\n" : "");
        if (!full) {
            EXPECT_EQ(read_file(dir_.path(out)), "LPT1: /dev/zero, a device\nstate: ready\n");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Port, Status, ::testing::ValuesIn(kStatusCases), ::testing::PrintToStringParamName());

}  // namespace
