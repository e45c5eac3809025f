#include "platform/posix/process_tree.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

// A command's tree is a shell and a few processes; one larger than this is
// looked at in part.
constexpr int kMostProcesses = 64;
// Far more than /proc/PID/stat, or a list of a few children, takes.
constexpr size_t kProcTextRoom = 1024;
// The longest path read here, with the widest process ids.
constexpr size_t kProcPathRoom = sizeof "/proc/-2147483648/task/-2147483648/children";
constexpr char kStopped = 'T';  // a tracer's stop is 't'

// The text of a /proc file, NUL-terminated; false when it cannot be read.
bool read_proc(const char* path, char (&text)[kProcTextRoom]) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n < 0) return false;
    text[n] = '\0';
    return true;
}

// The state letter follows the command name, which is in brackets and may
// itself hold any byte.
bool stopped(pid_t pid) {
    char path[kProcPathRoom];
    snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    char text[kProcTextRoom];
    if (!read_proc(path, text)) return false;
    const char* name_end = strrchr(text, ')');
    return name_end != nullptr && name_end[1] == ' ' && name_end[2] == kStopped;
}

}  // namespace

bool process_tree_stopped(pid_t root) {
    pid_t pending[kMostProcesses];
    int count = 0;
    int looked_at = 0;
    pending[count++] = root;
    while (count > 0 && looked_at < kMostProcesses) {
        pid_t pid = pending[--count];
        ++looked_at;
        if (stopped(pid)) return true;
        char path[kProcPathRoom];
        snprintf(path, sizeof path, "/proc/%d/task/%d/children", static_cast<int>(pid), static_cast<int>(pid));
        char children[kProcTextRoom];
        if (!read_proc(path, children)) continue;
        char* at = children;
        for (;;) {
            char* end = nullptr;
            long child = strtol(at, &end, 10);
            if (end == at || count == kMostProcesses) break;
            pending[count++] = static_cast<pid_t>(child);
            at = end;
        }
    }
    return false;
}
