// Runs a real program in a pseudo-terminal, as an interactive shell would:
// in a foreground process group of its own, so that job control (SIGTSTP)
// works. The test types keys, reads the screen through libvterm and gets
// the exit status and the terminal's modes before and after the run.
//
// Every wait has a deadline, stretched by DORLPRINT_TEST_TIME_SCALE
// (tests/time_scale.h), and the destructor kills what is still running, so
// a test can fail but never hang.
//
// Keys go to the program once it is ready for them, so that the machine's
// speed cannot change what a run shows: keys for the terminal once the
// program has taken it into its keyboard mode (the line mode would echo
// them, and hold them for a line end), answers for standard input once the
// program has drawn its first screen.
#pragma once

#include "tests/expected.h"
#include "tests/time_scale.h"
#include "vterm_screen.h"

#include <stdint.h>
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <vector>

enum class StandardInput { terminal, pipe, null, closed };

// When the first keys for the terminal go: once it is in the program's
// keyboard mode, or at once, for a program that may read them in the
// terminal's line mode (one whose calls are made to fail).
enum class FirstKeys { at_keyboard_mode, at_once };

struct RunOptions {
    std::string program;
    std::vector<std::string> arguments;  // after the program's name
    std::vector<std::string> environment;  // "NAME=value", besides PATH and TERM
    std::string term = "xterm-256color";
    int rows = 25;
    int columns = 80;
    StandardInput input = StandardInput::terminal;
    std::string stdout_path;  // empty: the terminal
    std::string stderr_path;
    std::string shell_output;  // what the "shell" writes to the terminal first
    // Keys typed before the program starts, while the terminal is in the
    // shell's line mode (ICRNL turns their CR into LF): the program starts
    // once the terminal holds them all.
    std::string typed_ahead;
    FirstKeys first_keys = FirstKeys::at_keyboard_mode;
    long data_limit = 0;       // RLIMIT_DATA for the program, bytes; 0: none
    long stack_limit = 0;            // RLIMIT_STACK for the program, bytes; 0: as inherited
    long file_size_limit = -1;       // RLIMIT_FSIZE for the program, bytes; -1: none
    bool sighup_ignored = false;     // SIGHUP ignored at start, as under nohup
    bool stderr_unread = false;      // standard error a pipe whose read end is closed
    tcflag_t local_modes_added = 0;  // c_lflag bits put on the terminal before the run
    std::string working_directory;   // empty: the test's own
    tcflag_t output_modes_off = 0;  // c_oflag bits the shell clears first (OPOST, ONLCR)
    // Output to the terminal stalled before the program starts, as
    // stall_output() does: it takes none of the program's output until
    // resume_output().
    bool output_stalled = false;
    // A process the program starts draws its screen and may end after it
    // (wine's console host): wait_exit reads on until the terminal's last
    // holder has closed it.
    bool output_outlives_program = false;
};

// Every timeout_ms below is stretched by the time scale.
constexpr int kDefaultWaitMs = 10000;

// The monotonic clock, in milliseconds: what every deadline is measured on.
int64_t now_ms();

class PtySession {
public:
    explicit PtySession(const RunOptions& options);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Keys to the terminal, or to the standard input pipe. The first keys
    // for a terminal that is the program's standard input wait until it is
    // in the program's keyboard mode (no line mode, no echo), unless the
    // options say they go at once; the first answers for the pipe wait
    // until the first screen is drawn, when standard output is the
    // terminal. Either wait ends when the program ends, and the keys go all
    // the same when its time is up.
    void type(const std::string& bytes);
    void pipe_input(const std::string& bytes);
    // Keys that the program must find all at once when it wakes (the break
    // key and the keys after it, say): typed while it is stopped in its
    // wait for a key, and let go once the terminal has taken them all. One
    // typed to a running program could be read before the terminal has
    // taken the next. False when a step did not happen in time; the keys
    // are typed and the program let go all the same.
    bool type_all_at_once(const std::string& bytes);
    // True once the terminal is in a keyboard mode: neither ICANON nor ECHO.
    bool wait_keyboard_mode(int timeout_ms = kDefaultWaitMs);
    // True once the program sleeps in a wait on its descriptors.
    bool wait_waiting(int timeout_ms = kDefaultWaitMs);
    // The bytes typed that the terminal holds for the program to read.
    int input_held() const;
    void close_pipe_input();

    // Reads the terminal's output until `done` holds or the time is up.
    bool wait_until(const std::function<bool()>& done, int timeout_ms = kDefaultWaitMs);
    bool wait_for_text(const std::string& text, int timeout_ms = kDefaultWaitMs);
    // Reads output for a while (for a wait that must stay without effect);
    // not stretched.
    void pump_for(int ms);

    // The program's exit status, or -1 when it has not ended in time.
    int wait_exit(int timeout_ms = kDefaultWaitMs);
    // After wait_exit: the signal that ended the program, 0 when it exited
    // (wait_exit gives 128 + the signal either way).
    int end_signal() const { return end_signal_; }

    void signal(int signal_number);
    // True once the program is stopped (job control).
    bool wait_stopped(int timeout_ms = kDefaultWaitMs);
    // The program's process group leaves the terminal's foreground, as a
    // shell's `bg` leaves it, or takes it again, as `fg` gives it; the
    // SIGCONT that goes with either is the test's to send. False when the
    // terminal's foreground did not change.
    bool to_background();
    bool to_foreground();
    void resize(int rows, int columns);
    // True once the program holds `path` open.
    bool wait_holds_open(const std::string& path, int timeout_ms = kDefaultWaitMs);

    pid_t pid() const { return program_; }
    const VtermScreen& screen() const { return screen_; }
    VtermScreen& screen() { return screen_; }
    size_t bytes_received() const { return bytes_received_; }
    // Every byte received from the terminal so far, the shell's included,
    // as the terminal's output processing left them.
    const std::string& output() const { return output_; }
    // After wait_exit: the keys still waiting at the terminal when the
    // program ended, which a shell would read next.
    const std::string& keys_left() const { return keys_left_; }
    // The modes found before the program started, and now (from the
    // terminal's side).
    const struct termios& modes_before() const { return before_; }
    struct termios modes_now() const;
    // Puts modes on the terminal, as a shell does while a job is stopped.
    void set_modes(const struct termios& modes);
    bool modes_unchanged() const;
    // The mode fields (c_iflag ... c_cc) that differ from those found,
    // by name, or "" when none does.
    std::string modes_changed() const;

    // The terminal goes away, as when its window is closed: the master side
    // is closed, and the screen is no longer read.
    void hang_up();
    // Output to the terminal stalls (TCOOFF on the terminal's side, as
    // Ctrl-S does with flow control on): the program's writes block until
    // resume_output().
    void stall_output();
    void resume_output();

private:
    bool pump(int timeout_ms);
    // True once the program has ended, collected or not.
    bool program_gone() const;

    VtermScreen screen_;
    int master_ = -1;
    pid_t session_ = -1;  // the session leader standing in for the shell
    pid_t program_ = -1;
    int input_pipe_ = -1;
    int keys_left_pipe_ = -1;
    std::string keys_left_;
    int exit_status_ = -1;
    bool exited_ = false;
    int end_signal_ = 0;
    int report_pipe_ = -1;  // the session leader's second report: the program's wait status
    size_t bytes_received_ = 0;
    std::string output_;
    struct termios before_ {};
    bool output_outlives_program_ = false;
    StandardInput input_ = StandardInput::terminal;
    FirstKeys first_keys_ = FirstKeys::at_keyboard_mode;
    bool output_to_terminal_ = true;
    bool keyboard_mode_seen_ = false;
    bool first_screen_seen_ = false;
};

// Runs a program with no terminal at all, as a daemon or a job started
// from cron would: in a session of its own, standard output and error as
// `options` say, /dev/null where they say nothing, and standard input
// /dev/null unless `options` has it closed (there is no terminal or pipe).
class DetachedRun {
public:
    explicit DetachedRun(const RunOptions& options);
    ~DetachedRun();
    DetachedRun(const DetachedRun&) = delete;
    DetachedRun& operator=(const DetachedRun&) = delete;

    // The exit status (128 + the signal when a signal ended it), or -1 when
    // the program has not ended in time.
    int wait_exit(int timeout_ms = kDefaultWaitMs);
    pid_t pid() const { return program_; }

private:
    pid_t program_ = -1;
    int exit_status_ = -1;
    bool exited_ = false;
};

// A temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

std::string read_file(const std::string& path);

// True when process `pid` has `path` open.
bool holds_open(pid_t pid, const std::string& path);
