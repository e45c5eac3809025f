#include "pty_session.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

int64_t now_ms() {
    struct timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

namespace {

[[noreturn]] void die(const char* what) {
    dprintf(2, "pty session: %s: %s\n", what, strerror(errno));
    _exit(126);
}

// Everything up to the end of a pipe whose writer has gone.
std::string read_all(int fd) {
    std::string got;
    char bytes[256];
    ssize_t n;
    while ((n = read(fd, bytes, sizeof bytes)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        got.append(bytes, static_cast<size_t>(n));
    }
    return got;
}

bool write_all(int fd, const void* data, size_t length) {
    const char* bytes = static_cast<const char*>(data);
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// What the session leader reports on its pipe.
struct Report {
    pid_t program;
    struct termios modes;  // as found before the program started
};

// Like a shell once the program has ended: takes the terminal back and
// reads what is still waiting there, leaving the modes as the program left
// them, and reports it on `keys_left`.
// The read goes through a non-blocking opening of its own: a process the
// program left behind (wine's console host ends after the program) may
// still put the line mode back between the change of modes and the read,
// which would then wait for a whole line that never comes.
void report_keys_left(int keys_left) {
    tcsetpgrp(0, getpgrp());
    struct termios left {};
    // The terminal opened anew by its descriptor's name in /proc, which
    // allocates nothing, where ttyname would.
    int own = open("/proc/self/fd/0", O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (own >= 0 && tcgetattr(0, &left) == 0) {
        struct termios peek = left;
        peek.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        peek.c_cc[VMIN] = 0;
        peek.c_cc[VTIME] = 0;
        tcsetattr(0, TCSANOW, &peek);
        char bytes[256];
        ssize_t n = read(own, bytes, sizeof bytes);
        tcsetattr(0, TCSANOW, &left);
        if (n > 0) write_all(keys_left, bytes, static_cast<size_t>(n));
    }
    if (own >= 0) close(own);
    close(keys_left);
}

void set_limit(int resource, long bytes) {
    struct rlimit limit = {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    setrlimit(resource, &limit);
}

// The program's path, arguments and environment as execve takes them,
// made before any fork: the test runs several sessions from threads of its
// own, and a child of a threaded process may not allocate (another thread
// may have held the allocator's lock at the fork, and the child would wait
// on it for ever).
struct Exec {
    explicit Exec(const RunOptions& options) : path(options.program), arguments(options.arguments) {
        environment = {"PATH=/usr/bin:/bin"};
        if (!options.term.empty()) environment.push_back("TERM=" + options.term);
        environment.insert(environment.end(), options.environment.begin(), options.environment.end());
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        argv.push_back(path.data());
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
    }
    Exec(const Exec&) = delete;
    Exec& operator=(const Exec&) = delete;

    std::string path;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

// In the program's process, once it stands where it should: its standard
// descriptors, limits and signals as `options` say, then the program. Only
// system calls from here on: see Exec.
[[noreturn]] void exec_program(const RunOptions& options, const Exec& exec, int input_read) {
    if (options.input == StandardInput::pipe) dup2(input_read, 0);
    if (options.input == StandardInput::null) {
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
    }
    if (options.input == StandardInput::closed) close(0);
    if (!options.stdout_path.empty()) dup2(open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    if (!options.stderr_path.empty()) dup2(open(options.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    if (options.stderr_unread) {
        int unread[2];
        if (pipe(unread) != 0) die("pipe");
        close(unread[0]);
        dup2(unread[1], 2);
    }
    for (int fd = 3; fd < 256; ++fd) close(fd);
    if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0) die("chdir");
    signal(SIGPIPE, SIG_DFL);
    signal(SIGHUP, options.sighup_ignored ? SIG_IGN : SIG_DFL);
    set_limit(RLIMIT_CORE, 0);  // a crash a test provokes leaves no core file
    if (options.data_limit > 0) set_limit(RLIMIT_DATA, options.data_limit);
    if (options.stack_limit > 0) set_limit(RLIMIT_STACK, options.stack_limit);
    if (options.file_size_limit >= 0) set_limit(RLIMIT_FSIZE, options.file_size_limit);
    execve(exec.path.c_str(), exec.argv.data(), exec.envp.data());
    die("exec");
}

// Waits until the terminal holds `count` bytes of input, the lines typed
// before the program starts; the line mode counts only whole lines.
void wait_for_typed_ahead(size_t count, int64_t wait_ms) {
    int64_t deadline = now_ms() + wait_ms;
    int held = 0;
    while (count > 0 && ioctl(0, FIONREAD, &held) == 0 && static_cast<size_t>(held) < count && now_ms() < deadline) {
        struct timespec pause = {0, 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

// The program's process group, for the session leader's job control.
volatile sig_atomic_t job = 0;

// SIGUSR1 from the test: the program goes to the background of the
// terminal, as `bg` leaves it; SIGUSR2: to the foreground again, as `fg`.
void on_job_control(int signal_number) {
    tcsetpgrp(0, signal_number == SIGUSR1 ? getpgrp() : static_cast<pid_t>(job));
}

// The session leader: like a shell, it puts the program in a foreground
// process group of its own and waits for it; its exit status is the
// program's (128 + the signal when a signal ended it), and the program's
// wait status follows the first report. It ignores SIGHUP, so that when the
// terminal goes away the program alone decides how its run ends.
[[noreturn]] void run_session(const RunOptions& options, const Exec& exec, int64_t typed_ahead_wait_ms, int report,
                              int input_read, int keys_left) {
    // Nothing of the test's own (the other end of a pipe, a pty used as a
    // port) may stay open in the session.
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != report && fd != input_read && fd != keys_left) close(fd);
    }
    int ready[2];
    if (pipe(ready) != 0) die("pipe");
    if (options.output_modes_off != 0) {
        struct termios modes {};
        tcgetattr(0, &modes);
        modes.c_oflag &= ~options.output_modes_off;
        tcsetattr(0, TCSANOW, &modes);
    }
    Report r{};
    if (options.local_modes_added != 0 && tcgetattr(0, &r.modes) == 0) {
        r.modes.c_lflag |= options.local_modes_added;
        tcsetattr(0, TCSANOW, &r.modes);
    }
    tcgetattr(0, &r.modes);
    write_all(1, options.shell_output.data(), options.shell_output.size());
    if (options.output_stalled) tcflow(1, TCOOFF);
    wait_for_typed_ahead(options.typed_ahead.size(), typed_ahead_wait_ms);
    pid_t program = fork();
    if (program < 0) die("fork");
    if (program == 0) {
        close(ready[1]);
        setpgid(0, 0);
        char go;
        if (read(ready[0], &go, 1) != 1) _exit(126);
        close(ready[0]);
        exec_program(options, exec, input_read);
    }
    close(ready[0]);
    setpgid(program, program);
    signal(SIGTTOU, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    tcsetpgrp(0, program);
    job = program;
    signal(SIGUSR1, on_job_control);
    signal(SIGUSR2, on_job_control);
    r.program = program;
    write_all(report, &r, sizeof r);
    write_all(ready[1], "g", 1);
    close(ready[1]);
    int status = 0;
    while (waitpid(program, &status, 0) < 0) {
        if (errno != EINTR) _exit(126);
    }
    write_all(report, &status, sizeof status);
    report_keys_left(keys_left);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// The system calls that wait on descriptors, as /proc/PID/syscall names a
// process asleep in one.
constexpr long kDescriptorWaits[] = {
    SYS_ppoll, SYS_pselect6, SYS_epoll_pwait,
#ifdef SYS_poll
    SYS_poll,  SYS_select,   SYS_epoll_wait,
#endif
};

// The state letter of /proc/PID/stat (R, S, T, Z, ...), 0 when the
// process cannot be read.
char process_state(pid_t pid) {
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    size_t end = stat.rfind(')');
    return end == std::string::npos || end + 2 >= stat.size() ? 0 : stat[end + 2];
}

// A descriptor of the terminal's own side, the one the program holds, or -1.
int open_terminal_side(int master) {
    char name[256];
    if (ptsname_r(master, name, sizeof name) != 0) return -1;
    return open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
}

bool asleep_in_descriptor_wait(pid_t pid) {
    std::string call = read_file("/proc/" + std::to_string(pid) + "/syscall");
    char* end = nullptr;
    long number = strtol(call.c_str(), &end, 10);
    if (end == call.c_str()) return false;  // "running"
    return std::find(std::begin(kDescriptorWaits), std::end(kDescriptorWaits), number) != std::end(kDescriptorWaits);
}

}  // namespace

PtySession::PtySession(const RunOptions& options)
    : screen_(options.rows, options.columns),
      output_outlives_program_(options.output_outlives_program),
      input_(options.input),
      first_keys_(options.first_keys),
      output_to_terminal_(options.stdout_path.empty()) {
    int report[2];
    int input[2] = {-1, -1};
    int keys_left[2];
    if (pipe2(report, O_CLOEXEC) != 0 || pipe2(keys_left, O_CLOEXEC) != 0) die("pipe");
    if (options.input == StandardInput::pipe && pipe2(input, O_CLOEXEC) != 0) die("pipe");
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    const Exec exec(options);
    const int64_t typed_ahead_wait_ms = scaled_ms(kDefaultWaitMs);
    session_ = forkpty(&master_, nullptr, nullptr, &size);
    if (session_ < 0) die("forkpty");
    if (session_ == 0) {
        int input_read = input[0] >= 0 ? dup(input[0]) : -1;
        run_session(options, exec, typed_ahead_wait_ms, report[1], input_read, keys_left[1]);
    }
    write_all(master_, options.typed_ahead.data(), options.typed_ahead.size());
    close(report[1]);
    close(keys_left[1]);
    keys_left_pipe_ = keys_left[0];
    if (input[0] >= 0) close(input[0]);
    input_pipe_ = input[1];
    Report r{};
    struct pollfd ready = {report[0], POLLIN, 0};
    if (poll(&ready, 1, scaled_ms(kDefaultWaitMs)) == 1 && read(report[0], &r, sizeof r) == sizeof r) {
        program_ = r.program;
        before_ = r.modes;
    }
    report_pipe_ = report[0];
}

PtySession::~PtySession() {
    if (!exited_) {
        if (program_ > 0) kill(program_, SIGKILL);
        kill(session_, SIGKILL);
        waitpid(session_, nullptr, 0);
    }
    if (input_pipe_ >= 0) close(input_pipe_);
    if (keys_left_pipe_ >= 0) close(keys_left_pipe_);
    if (report_pipe_ >= 0) close(report_pipe_);
    if (master_ >= 0) close(master_);
}

void PtySession::type(const std::string& bytes) {
    if (input_ == StandardInput::terminal && first_keys_ == FirstKeys::at_keyboard_mode && !keyboard_mode_seen_ &&
        !bytes.empty()) {
        wait_keyboard_mode();
        keyboard_mode_seen_ = true;
    }
    write_all(master_, bytes.data(), bytes.size());
}

// A program may end before it has read all it was given: the rest is lost,
// and the write gives EPIPE rather than a signal.
void PtySession::pipe_input(const std::string& bytes) {
    if (output_to_terminal_ && !first_screen_seen_ && !bytes.empty()) {
        wait_until([&] { return !screen_.text().empty() || program_gone(); });
        first_screen_seen_ = true;
    }
    ::signal(SIGPIPE, SIG_IGN);
    write_all(input_pipe_, bytes.data(), bytes.size());
}

// With ISIG on, the terminal turns its signal keys into signals and holds
// only the rest.
bool PtySession::type_all_at_once(const std::string& bytes) {
    bool waiting = wait_waiting();
    kill(program_, SIGSTOP);
    bool stopped = wait_stopped();
    int held_before = input_held();
    type(bytes);
    struct termios modes = modes_now();
    int to_hold = held_before;
    for (char byte : bytes) {
        bool signal_key = (modes.c_lflag & ISIG) != 0 && byte != static_cast<char>(_POSIX_VDISABLE) &&
                          (byte == static_cast<char>(modes.c_cc[VINTR]) || byte == static_cast<char>(modes.c_cc[VQUIT]) ||
                           byte == static_cast<char>(modes.c_cc[VSUSP]));
        to_hold += signal_key ? 0 : 1;
    }
    bool taken = wait_until([&] { return input_held() >= to_hold; });
    kill(program_, SIGCONT);
    return waiting && stopped && taken;
}

int PtySession::input_held() const {
    int terminal = open_terminal_side(master_);
    if (terminal < 0) return -1;
    int held = -1;
    if (ioctl(terminal, FIONREAD, &held) != 0) held = -1;
    close(terminal);
    return held;
}

bool PtySession::wait_keyboard_mode(int timeout_ms) {
    auto in_keyboard_mode = [&] { return (modes_now().c_lflag & (ICANON | ECHO)) == 0; };
    wait_until([&] { return in_keyboard_mode() || program_gone(); }, timeout_ms);
    return in_keyboard_mode();
}

bool PtySession::wait_waiting(int timeout_ms) {
    return wait_until([&] { return asleep_in_descriptor_wait(program_); }, timeout_ms);
}

bool PtySession::program_gone() const {
    if (program_ <= 0) return true;
    char state = process_state(program_);
    return state == 0 || state == 'Z' || state == 'X';
}

void PtySession::close_pipe_input() {
    if (input_pipe_ >= 0) close(input_pipe_);
    input_pipe_ = -1;
}

bool PtySession::pump(int timeout_ms) {
    struct pollfd out = {master_, POLLIN, 0};
    int n = poll(&out, 1, timeout_ms);
    if (n <= 0) return false;
    char bytes[4096];
    ssize_t got = read(master_, bytes, sizeof bytes);
    if (got <= 0) return false;
    bytes_received_ += static_cast<size_t>(got);
    output_.append(bytes, static_cast<size_t>(got));
    screen_.feed(bytes, static_cast<size_t>(got));
    return true;
}

bool PtySession::wait_until(const std::function<bool()>& done, int timeout_ms) {
    int64_t deadline = now_ms() + scaled_ms(timeout_ms);
    while (!done()) {
        int64_t left = deadline - now_ms();
        if (left <= 0) return false;
        if (!pump(static_cast<int>(left < 50 ? left : 50)) && exited_) return done();
    }
    return true;
}

bool PtySession::wait_for_text(const std::string& text, int timeout_ms) {
    return wait_until([&] { return screen_.text().find(text) != std::string::npos; }, timeout_ms);
}

void PtySession::pump_for(int ms) {
    int64_t deadline = now_ms() + ms;
    for (int64_t left = ms; left > 0; left = deadline - now_ms()) pump(static_cast<int>(left));
}

int PtySession::wait_exit(int timeout_ms) {
    if (exited_) return exit_status_;
    int64_t deadline = now_ms() + scaled_ms(timeout_ms);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(session_, &status, WNOHANG);
        if (done == session_) {
            // What the terminal still holds; and when a process of the
            // program's outlives it, all it writes until the terminal's last
            // holder has closed it (the read then fails with EIO).
            int64_t drain_deadline = output_outlives_program_ ? deadline : now_ms();
            while (pump(static_cast<int>(std::max<int64_t>(drain_deadline - now_ms(), 0)))) {
            }
            keys_left_ = read_all(keys_left_pipe_);
            int program_status = 0;
            if (read(report_pipe_, &program_status, sizeof program_status) == sizeof program_status &&
                WIFSIGNALED(program_status)) {
                end_signal_ = WTERMSIG(program_status);
            }
            exited_ = true;
            exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exit_status_;
        }
        int64_t left = deadline - now_ms();
        if (left <= 0) return -1;
        pump(static_cast<int>(left < 20 ? left : 20));
    }
}

void PtySession::signal(int signal_number) {
    if (program_ > 0) kill(program_, signal_number);
}

// Done once the terminal says so: the session leader's own group, or the
// program's, is in the foreground.
bool PtySession::to_background() {
    if (session_ <= 0) return false;
    kill(session_, SIGUSR1);
    return wait_until([&] { return tcgetpgrp(master_) == session_; });
}

bool PtySession::to_foreground() {
    if (session_ <= 0) return false;
    kill(session_, SIGUSR2);
    return wait_until([&] { return tcgetpgrp(master_) == program_; });
}

bool PtySession::wait_stopped(int timeout_ms) {
    return wait_until([&] { return process_state(program_) == 'T'; }, timeout_ms);
}

void PtySession::resize(int rows, int columns) {
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    screen_.resize(rows, columns);
    ioctl(master_, TIOCSWINSZ, &size);
}

bool PtySession::wait_holds_open(const std::string& path, int timeout_ms) {
    return wait_until([&] { return holds_open(program_, path); }, timeout_ms);
}

struct termios PtySession::modes_now() const {
    struct termios now {};
    tcgetattr(master_, &now);
    return now;
}

void PtySession::set_modes(const struct termios& modes) { tcsetattr(master_, TCSANOW, &modes); }

bool PtySession::modes_unchanged() const { return modes_changed().empty(); }

std::string PtySession::modes_changed() const {
    struct termios now = modes_now();
    std::string changed;
    auto note = [&](bool differs, const char* field) {
        if (differs) changed += changed.empty() ? field : std::string(" ") + field;
    };
    note(before_.c_iflag != now.c_iflag, "c_iflag");
    note(before_.c_oflag != now.c_oflag, "c_oflag");
    note(before_.c_cflag != now.c_cflag, "c_cflag");
    note(before_.c_lflag != now.c_lflag, "c_lflag");
    note(memcmp(before_.c_cc, now.c_cc, sizeof now.c_cc) != 0, "c_cc");
    return changed;
}

void PtySession::hang_up() {
    if (master_ >= 0) close(master_);
    master_ = -1;
}

namespace {

// Flow control on the terminal's own side, as the terminal driver applies
// it after Ctrl-S: the program's writes wait while output is off.
void set_output_flow(int master, int action) {
    int terminal = open_terminal_side(master);
    if (terminal < 0) return;
    tcflow(terminal, action);
    close(terminal);
}

}  // namespace

void PtySession::stall_output() { set_output_flow(master_, TCOOFF); }

void PtySession::resume_output() { set_output_flow(master_, TCOON); }

DetachedRun::DetachedRun(const RunOptions& options) {
    RunOptions detached = options;
    if (detached.input == StandardInput::terminal || detached.input == StandardInput::pipe) {
        detached.input = StandardInput::null;
    }
    const Exec exec(detached);
    program_ = fork();
    if (program_ < 0) die("fork");
    if (program_ == 0) {
        setsid();  // no controlling terminal
        int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
        exec_program(detached, exec, -1);
    }
}

DetachedRun::~DetachedRun() {
    if (exited_) return;
    kill(program_, SIGKILL);
    waitpid(program_, nullptr, 0);
}

int DetachedRun::wait_exit(int timeout_ms) {
    int64_t deadline = now_ms() + scaled_ms(timeout_ms);
    while (!exited_) {
        int status = 0;
        if (waitpid(program_, &status, WNOHANG) == program_) {
            exited_ = true;
            exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (now_ms() >= deadline) return -1;
        struct timespec pause = {0, 5 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    return exit_status_;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dorlprint-posix-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) die("mkdtemp");
    dir_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool holds_open(pid_t pid, const std::string& path) {
    std::string fd_dir = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(fd_dir.c_str());
    if (dir == nullptr) return false;
    bool found = false;
    while (struct dirent* entry = readdir(dir)) {
        char target[4096];
        std::string link = fd_dir + "/" + entry->d_name;
        ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<size_t>(n)) == path) found = true;
    }
    closedir(dir);
    return found;
}
