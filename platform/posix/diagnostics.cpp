#include "platform/posix/diagnostics.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

namespace {

const char* program_name = "dorlprint";

}  // namespace

void diagnostics_set_program_name(const char* argv0) {
    if (argv0 == nullptr || *argv0 == '\0') return;
    const char* slash = strrchr(argv0, '/');
    program_name = slash != nullptr ? slash + 1 : argv0;
}

const char* diagnostics_program_name() { return program_name; }

void diagnostics_write_line(const std::string& line, CursorAt cursor) {
    std::string text = line + "\n";
    if (cursor == CursorAt::mid_line && isatty(STDERR_FILENO)) text = "\r\n" + text;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}
