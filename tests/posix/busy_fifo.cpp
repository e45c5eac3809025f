/*
 * Makes a FIFO whose one-page buffer is nearly full, so that a writer has to wait at a chosen
 * byte, and tells from /proc whether a process is waiting there. The constructor puts the filler
 * in and keeps the read end; drain empties the buffer and cuts the filler off. waits_to_write
 * takes the process's current system call, copies the poll array out of its memory and compares
 * the paths of the descriptors polled.
 */
#include "busy_fifo.h"

#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

// One page: the least a pipe's buffer can be, and one slot of it.
constexpr int kPageBytes = 4096;
constexpr char kFiller = 'F';  // a byte that no printer stream of the programs has

// The system call `pid` is blocked in and its first arguments, as
// /proc/PID/syscall gives them; false when it runs or the file is gone.
bool blocked_call(pid_t pid, long* number, unsigned long arguments[3]) {
    std::string text = read_file("/proc/" + std::to_string(pid) + "/syscall");
    return std::sscanf(text.c_str(), "%ld %lx %lx %lx", number, &arguments[0], &arguments[1], &arguments[2]) == 4;
}

std::string open_file_path(pid_t pid, int fd) {
    char target[4096];
    std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    // readlink adds no terminating NUL, so the length comes from its result.
    ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : "";
}

}  // namespace

BusyFifo::BusyFifo(const std::string& path, int taken) {
    if (mkfifo(path.c_str(), 0600) != 0) return;
    // The read end is opened first: a non-blocking open for writing fails while a FIFO has no
    // reader.
    int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // With `taken` 3 the filler is 4093 bytes, and three more fit in the page.
    std::string filler(static_cast<size_t>(kPageBytes - taken), kFiller);
    bool filled = reader >= 0 && writer >= 0 && fcntl(writer, F_SETPIPE_SZ, kPageBytes) == kPageBytes &&
                  write(writer, filler.data(), filler.size()) == static_cast<ssize_t>(filler.size());
    // The filler stays in the pipe after this close, because the read end is still open.
    if (writer >= 0) close(writer);
    if (filled) {
        reader_ = reader;
    } else if (reader >= 0) {
        close(reader);
    }
}

BusyFifo::~BusyFifo() {
    if (reader_ >= 0) close(reader_);
}

std::string BusyFifo::drain() {
    std::string got;
    char bytes[kPageBytes];
    ssize_t n;
    while ((n = read(reader_, bytes, sizeof bytes)) > 0) got.append(bytes, static_cast<size_t>(n));
    // The first drain cuts off all up to the last filler byte; a later one finds no filler and
    // returns all it read.
    size_t end = got.find_last_of(kFiller);
    return end == std::string::npos ? got : got.substr(end + 1);
}

bool waits_to_write(pid_t pid, const std::string& path) {
    long number = -1;
    unsigned long arguments[3] = {};
    if (!blocked_call(pid, &number, arguments)) return false;
    bool polls = number == SYS_ppoll;
#ifdef SYS_poll
    polls = polls || number == SYS_poll;
#endif
    constexpr unsigned long kMostDescriptors = 16;
    // The second argument is the number of descriptors; the limit keeps a strange value from
    // sizing the vector.
    if (!polls || arguments[1] == 0 || arguments[1] > kMostDescriptors) return false;
    std::vector<struct pollfd> fds(arguments[1]);
    int memory = open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (memory < 0) return false;
    size_t size = fds.size() * sizeof fds[0];
    // The first argument is an address in the other process, which is the offset to read at in its
    // mem file.
    bool read_all = pread(memory, fds.data(), size, static_cast<off_t>(arguments[0])) == static_cast<ssize_t>(size);
    close(memory);
    if (!read_all) return false;
    for (const struct pollfd& fd : fds) {
        // poll ignores negative descriptors. The link gives an absolute path, so `path` must be
        // one too.
        if (fd.fd >= 0 && (fd.events & POLLOUT) && open_file_path(pid, fd.fd) == path) return true;
    }
    return false;
}
