/*
 * Collects the lines of a DOS batch file, plays them in one DOSBox process and turns the dump
 * files it leaves into snapshots that tests can query. Each session owns a temporary folder whose
 * subfolder c is mounted as drive C, and the batch, the programs and the dumps all pass through
 * it. Batch lines, files and key presses have to be queued before play(), because play() writes
 * out what has been gathered and then blocks until the emulator ends. snapshot() and file() read
 * from the same folder, so they need a finished play() and a session that still exists.
 */
#include "tests/dos/dosbox_session.h"

#include "tests/expected.h"
#include "tests/pc_keystrokes.h"
#include "tests/time_scale.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A whole session takes a second or two; this bounds one that hangs, say
// at a prompt whose keys never came. It also bounds the wait for DOSBox's
// window, which a busy machine can keep from showing for many seconds.
// Every wait here is stretched by the time scale (tests/time_scale.h).
constexpr auto kSessionTimeout = std::chrono::seconds(60);
// Applies to each set of key presses separately, not to their sum.
constexpr auto kMarkerWait = std::chrono::seconds(20);
// After the ready marker the program needs a moment to reach its key wait.
constexpr auto kSettle = std::chrono::milliseconds(1000);
constexpr auto kKeyPressTimeout = std::chrono::seconds(30);
constexpr auto kPoll = std::chrono::milliseconds(20);

// The constructor copies these onto drive C, so a helper used in a batch line has to be listed
// here.
const char* const kHelpers[] = {"DUMP.COM", "KEYS.COM", "PRNLOG.COM", "VIDEO.COM", "HOG.COM", "TONE.COM",
                               "STACKUSE.COM", "BIOSDATA.COM"};
const char* const kPrograms[] = {"DORLPRNT.COM", "NODORLPR.COM"};

// Pads with zeros to at least width digits and does not cut a wider value: 5 with width 2 gives
// "05", 1C0Dh with width 4 gives "1C0D".
std::string hex_digits(unsigned value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", width, value);
    return text;
}

// A process started in a group of its own; pid -1 when the fork failed.
struct Child {
    pid_t pid = -1;
};

// Starts argv with the environment additions, its output appended to
// output_file.
Child spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& output_file) {
    // The pointers refer to the strings in argv, which outlive the call to execvp. The list is
    // built before the fork, and its closing null is how execvp finds the end.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    Child child;
    child.pid = fork();
    if (child.pid != 0) {
        // Both sides set the group, so that a kill of the group right
        // after the fork cannot miss the child.
        if (child.pid > 0) setpgid(child.pid, child.pid);
        return child;
    }
    // As leader of its own group the child can be killed together with whatever it starts, such as
    // the xdotool processes below a shell.
    setpgid(0, 0);
    // Appending lets several processes share one log, as the repeated xdotool calls do. If the
    // file can't be opened, the child keeps the output it inherited.
    int out = open(output_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    // putenv keeps the pointer instead of copying the text; the strings last until execvp replaces
    // the process. This runs in the child, so the test's own environment stays as it was.
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    execvp(args[0], args.data());
    // Reached when execvp failed. _exit leaves out the exit handlers and stream buffers inherited
    // from the parent, and 127 reaches the caller through finish() as the exit code.
    _exit(127);
}

// Waits up to `timeout` for the child; kills its process group after that.
// Returns the exit code, or -1 when it had to be killed or never started
// (a pid of -1 would wait for any child and kill every process).
int finish(Child child, std::chrono::milliseconds timeout) {
    if (child.pid <= 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(child.pid, &status, WNOHANG);
        // A child ended by a signal has no exit code and also counts as -1.
        if (done == child.pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            // The negative pid addresses the whole group. The blocking waitpid after it collects
            // the killed child, so no zombie is left.
            kill(-child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(kPoll);
    }
}

// Runs argv to its end, under the timeout: its exit code, or -1.
int run_to_end(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& output_file, std::chrono::milliseconds timeout) {
    return finish(spawn(argv, environment, output_file), timeout);
}

// A file that can't be opened gives an empty string, not an error; snapshot() relies on its size
// check to notice that.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An Xvfb server of our own on a display it picks itself.
class Xvfb {
public:
    // Starts the server and reads the display number it reports through a pipe. On failure
    // display_ stays empty, which play() tests for.
    explicit Xvfb(const std::string& log) {
        int fds[2];
        if (pipe(fds) != 0) return;
        // -noreset: a server that resets when its last client leaves (an
        // xdotool that gave up) could refuse a DOSBox that connects meanwhile.
        server_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24", "-nolisten",
                         "tcp", "-noreset"},
                        {}, log);
        // With the parent's copy of the write end closed, a server that dies early makes read()
        // return 0, and the loop ends without waiting for the deadline.
        close(fds[1]);
        std::string number;
        char c;
        auto deadline = std::chrono::steady_clock::now() + scaled(std::chrono::seconds(10));
        // A blocking read could hold the loop past its deadline. Without data, read() now returns
        // -1 and the loop sleeps for one poll interval.
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        while (std::chrono::steady_clock::now() < deadline) {
            ssize_t n = read(fds[0], &c, 1);
            if (n == 1 && c == '\n') break;
            if (n == 1) number.push_back(c);
            if (n == 0) break;
            if (n < 0) std::this_thread::sleep_for(kPoll);
        }
        close(fds[0]);
        // The digits before the newline become the display name: "99" gives ":99".
        if (!number.empty()) display_ = ":" + number;
    }
    ~Xvfb() {
        if (server_.pid > 0) {
            // SIGTERM lets the server shut down in order; finish() kills the group if it's still
            // running after five seconds.
            kill(-server_.pid, SIGTERM);
            finish(server_, std::chrono::seconds(5));
        }
    }
    const std::string& display() const { return display_; }

private:
    Child server_;
    std::string display_;
};

}  // namespace

// An unset PATH gives false, and empty entries in it are skipped.
bool program_on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// The page is stored as pairs of character and attribute, and rows count from 1. With 80 columns,
// row 2 starts at byte 2 * (1 * 80 + 0) = 160.
std::string Snapshot::row(int row) const {
    std::string text;
    for (int column = 0; column < columns(); ++column) {
        text.push_back(static_cast<char>(dump.text[2 * ((row - 1) * columns() + column)]));
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string Snapshot::screen() const {
    std::vector<std::string> rows;
    for (int r = 1; r <= this->rows(); ++r) rows.push_back(row(r));
    return screen_text(rows);
}

// Attributes are the odd bytes of the page; each comparison adds 0 or 1 to the count.
int Snapshot::cells_not_in_attribute(uint8_t attribute) const {
    int count = 0;
    for (int cell = 0; cell < rows() * columns(); ++cell) count += dump.text[2 * cell + 1] != attribute;
    return count;
}

// The count of offered bytes can be larger than the record's array, so it is capped at
// kRecorderCapacity and a longer printout comes back cut.
std::vector<uint8_t> Snapshot::printer_bytes() const {
    int count = std::min<int>(dump.recorder.offered, kRecorderCapacity);
    return std::vector<uint8_t>(dump.recorder.bytes, dump.recorder.bytes + count);
}

int Snapshot::exit_status() const { return dump.recorder.exit_seen == 1 ? dump.recorder.exit_status : -1; }

// Compares the 256 interrupt vectors, four bytes each. differing must not be null; it is
// overwritten with the numbers that differ, such as "21h 24h", or left empty when all agree.
bool Snapshot::same_vectors(const Snapshot& other, std::string* differing) const {
    differing->clear();
    for (int vector = 0; vector < 256; ++vector) {
        if (std::memcmp(dump.vectors + 4 * vector, other.dump.vectors + 4 * vector, 4) != 0) {
            *differing += (differing->empty() ? "" : " ") + hex_digits(static_cast<unsigned>(vector), 2) + "h";
        }
    }
    return differing->empty();
}

DosBoxSession::DosBoxSession(std::string machine, Display display) : machine_(std::move(machine)), display_(display) {
    std::string pattern = (fs::temp_directory_path() / "dorlprint-dosbox-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    fs::create_directory(fs::path(dir_) / "c");
    for (const char* name : kPrograms) fs::copy_file(fs::path(DORLPRINT_DOS_PROGRAM_DIR) / name, fs::path(dir_) / "c" / name);
    for (const char* name : kHelpers) fs::copy_file(fs::path(DORLPRINT_DOS_HELPER_DIR) / name, fs::path(dir_) / "c" / name);
}

// Setting DORLPRINT_KEEP_DOSBOX, even to an empty value, keeps the folder for inspection. The
// error_code form of remove_all reports failures without throwing out of the destructor.
DosBoxSession::~DosBoxSession() {
    std::error_code ignored;
    if (std::getenv("DORLPRINT_KEEP_DOSBOX") == nullptr) fs::remove_all(dir_, ignored);
}

void DosBoxSession::line(const std::string& batch_line) { batch_.push_back(batch_line); }

PrinterScript printer_fails(int byte, int status) {
    PrinterScript script;
    script.fail_at = byte;
    script.fail_status = status;
    return script;
}

PrinterScript printer_raises(int byte, int vector, int ah) {
    PrinterScript script;
    script.raise_at = byte;
    script.raise_vector = vector;
    script.raise_ah = ah;
    return script;
}

RunDumps DosBoxSession::run(const std::string& name, const std::string& program, const std::string& typed,
                            const PrinterScript& printer) {
    return run(name, program, typed_keys(typed), printer);
}

RunDumps DosBoxSession::run(const std::string& name, const std::string& program, const Keys& typed,
                            const PrinterScript& printer) {
    // The suffix takes the eighth and last character of a DOS file name: "PLAIN" gives PLAINB.BIN
    // and PLAINA.BIN.
    RunDumps dumps{name + "B", name + "A"};
    // The order matters: the printer record is emptied first, so the second dump holds this
    // program's output, and the keys are queued after the first dump, directly ahead of the
    // program that reads them.
    printer_script(printer);
    dump(dumps.before);
    if (!typed.empty()) type_ahead(typed);
    line(program);
    dump(dumps.after);
    return dumps;
}

void DosBoxSession::printer_script(const PrinterScript& script) {
    // PRNLOG takes its five numbers by position. printer_fails(3, 8) becomes "PRNLOG 03 08 00 00
    // 00", and a default script is all zeros.
    line("PRNLOG " + hex_digits(static_cast<unsigned>(script.fail_at), 2) + " " +
         hex_digits(static_cast<unsigned>(script.fail_status), 2) + " " +
         hex_digits(static_cast<unsigned>(script.raise_at), 2) + " " +
         hex_digits(static_cast<unsigned>(script.raise_vector), 2) + " " +
         hex_digits(static_cast<unsigned>(script.raise_ah), 2));
}

void DosBoxSession::type_ahead(const Keys& typed) {
    std::string command = "KEYS";
    for (Key key : typed) {
        PcKeystroke stroke = pc_keystroke(key);
        // The scan code goes into the high byte and the character into the low one: scan 1Ch with
        // character 0Dh is passed as 1C0D.
        command += " " + hex_digits(static_cast<unsigned>(stroke.scan << 8 | stroke.character), 4);
    }
    line(command);
}

void DosBoxSession::dump(const std::string& name) { line("DUMP " + name + ".BIN"); }

// Written to the host folder at once, unlike batch lines, which wait for play().
void DosBoxSession::put_file(const std::string& name, const std::string& contents) {
    std::ofstream(fs::path(dir_) / "c" / name, std::ios::binary) << contents;
}

// Sets are used in the order they were added, one for each ready mark. A headless session doesn't
// look at them.
void DosBoxSession::press_when_ready(const std::vector<std::string>& xdotool_keys) { presses_.push_back(xdotool_keys); }

bool DosBoxSession::play() {
    fs::path root(dir_);
    {
        // The inner block closes the stream, so the batch file is complete on disk before DOSBox
        // starts.
        std::ofstream batch(root / "c" / "RUN.BAT", std::ios::binary);
        batch << "@echo off\r\n";
        for (const std::string& l : batch_) batch << l << "\r\n";
    }
    {
        std::ofstream conf(root / "dosbox.conf");
        // The exit after the batch ends DOSBox by itself; without it the emulator would sit at its
        // prompt until the timeout.
        conf << "[sdl]\noutput=surface\n[dosbox]\nmachine=" << machine_ << "\n[cpu]\ncycles=max\n"
             << "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n"
             << "[autoexec]\nmount c \"" << (root / "c").string() << "\"\nc:\ncall RUN.BAT\nexit\n";
    }
    std::string log = (root / "dosbox.log").string();
    // HOME points into the session's folder, so what DOSBox writes under its home directory is
    // removed along with it.
    std::vector<std::string> environment = {"HOME=" + dir_, "SDL_AUDIODRIVER=dummy"};
    std::vector<std::string> dosbox = {"dosbox", "-conf", (root / "dosbox.conf").string(), "-noconsole"};
    auto timeout = scaled(kSessionTimeout);
    auto session_deadline = std::chrono::steady_clock::now() + timeout;

    int status;
    if (display_ == Display::headless) {
        environment.push_back("SDL_VIDEODRIVER=dummy");
        status = run_to_end(dosbox, environment, log, timeout);
    } else {
        // Lives until the end of this branch, so the display is still there when finish() collects
        // the emulator below.
        Xvfb xvfb((root / "xvfb.log").string());
        if (xvfb.display().empty()) {
            failure_ = "Xvfb did not start";
            return false;
        }
        environment.push_back("DISPLAY=" + xvfb.display());
        environment.push_back("SDL_VIDEODRIVER=x11");
        Child emulator = spawn(dosbox, environment, log);
        std::vector<std::string> xdotool_environment = {"DISPLAY=" + xvfb.display()};
        std::string xlog = (root / "xdotool.log").string();
        // The window is focused once it is viewable: a window that exists
        // but is not mapped yet refuses the focus (BadMatch), which a busy
        // machine makes likely. Each try waits for a viewable window; one
        // that fails all the same is tried again within the session's time.
        int found = -1;
        while (found != 0 && std::chrono::steady_clock::now() < session_deadline) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(session_deadline - std::chrono::steady_clock::now());
            // The shell's status is that of windowfocus, so 0 means a window has the focus.
            // Passing the remaining time keeps a single try from outlasting the session's
            // deadline.
            found = run_to_end({"sh", "-c",
                                "xdotool windowfocus --sync $(xdotool search --sync --onlyvisible --class dosbox | head -n 1)"},
                               xdotool_environment, xlog, left);
            if (found != 0) std::this_thread::sleep_for(kPoll);
        }
        fs::path marker = root / "c" / kReadyMarkerName;
        for (size_t i = 0; i < presses_.size() && found == 0; ++i) {
            auto deadline = std::chrono::steady_clock::now() + scaled(kMarkerWait);
            while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(kPoll);
            if (!fs::exists(marker)) {
                failure_ = "the run did not reach ready mark " + std::to_string(i + 1);
                break;
            }
            // Removed before the keys are pressed: the program is still waiting then, so the next
            // mark can't be deleted by mistake, and the next round waits for a fresh one.
            fs::remove(marker);
            std::this_thread::sleep_for(scaled(kSettle));
            for (const std::string& key : presses_[i]) {
                run_to_end({"xdotool", "key", "--delay", "50", key}, xdotool_environment, xlog, scaled(kKeyPressTimeout));
            }
        }
        if (found != 0 && failure_.empty()) failure_ = "no DOSBox window under Xvfb; xdotool said:\n" + read_text(xlog);
        // Also reached after a missing window or mark, so the emulator is collected on those paths
        // too and its log can be added to the failure.
        status = finish(emulator, timeout);
    }
    std::string text = read_text(log);
    // DOSBox's own log says whether it started, and how far it came.
    if (!failure_.empty()) {
        failure_ += "\nDOSBox ended with status " + std::to_string(status) + "; its log:\n" + text;
        if (display_ != Display::headless) failure_ += "\nXvfb's log:\n" + read_text(root / "xvfb.log");
        return false;
    }
    // A run can end with status 0 and still have gone wrong inside the emulator, which is why the
    // log is searched as well.
    if (status != 0) {
        failure_ = status < 0 ? "DOSBox was stopped by the timeout" : "DOSBox failed with status " + std::to_string(status);
    } else if (text.find("Exit to error") != std::string::npos || text.find("Illegal read") != std::string::npos) {
        failure_ = "DOSBox logged an emulation error";
    }
    if (!failure_.empty()) failure_ += "\n" + text;
    return failure_.empty();
}

// Copies the file straight into the struct, so the host's layout of Dump has to match the one
// DUMP.COM writes. A missing or short file fails the size check and throws.
Snapshot DosBoxSession::snapshot(const std::string& name) const {
    Snapshot snapshot;
    std::string bytes = file(name + ".BIN");
    if (bytes.size() != sizeof snapshot.dump) throw std::runtime_error("no dump " + name + ".BIN");
    std::memcpy(&snapshot.dump, bytes.data(), sizeof snapshot.dump);
    if (std::memcmp(snapshot.dump.header.magic, kDumpMagic, sizeof kDumpMagic) != 0)
        throw std::runtime_error("not a dump: " + name + ".BIN");
    return snapshot;
}

std::string DosBoxSession::file(const std::string& name) const { return read_text(fs::path(dir_) / "c" / name); }
