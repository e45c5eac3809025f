#include "platform/posix/network_resolver.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Lookup {
    int answer_fd = -1;
    pid_t child = 0;
    ResolvedAddresses answer{};  // kept for an address written as one
    bool answered = false;
};

Lookup lookup;

constexpr int kPortTextRoom = 8;

// getaddrinfo for a TCP connection to `port`, its addresses copied out.
ResolvedAddresses resolve(const char* host, uint16_t port, int flags) {
    ResolvedAddresses answer{};
    char service[kPortTextRoom];
    snprintf(service, sizeof service, "%u", static_cast<unsigned>(port));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    answer.failure = getaddrinfo(host, service, &hints, &found);
    if (answer.failure != 0) return answer;
    for (addrinfo* a = found; a != nullptr && answer.count < kMostAddresses; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        memcpy(&answer.addresses[answer.count], a->ai_addr, a->ai_addrlen);
        answer.lengths[answer.count] = a->ai_addrlen;
        ++answer.count;
    }
    freeaddrinfo(found);
    if (answer.count == 0) answer.failure = EAI_NONAME;
    return answer;
}

// The child: in a process group of its own, so that the terminal's keys
// reach the run alone, and killed by the kernel when the run goes, however
// it goes (a lookup may wait on a name server for a long time, and nothing
// else would end it once the run is killed outright); its answer fits in
// one write to a pipe (PIPE_BUF), which is whole or not at all.
[[noreturn]] void resolve_in_child(const char* host, uint16_t port, int answer_fd, pid_t run) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != run) _exit(0);  // the run went before the line above
    ResolvedAddresses answer = resolve(host, port, AI_ADDRCONFIG);
    ssize_t ignored = write(answer_fd, &answer, sizeof answer);
    (void)ignored;
    _exit(0);
}

static_assert(sizeof(ResolvedAddresses) <= PIPE_BUF, "the answer must fit one write to a pipe");

}  // namespace

// 1. an address written as one is read without the resolver, and the
//    descriptor is one that is readable at once;
// 2. a name goes to the child.
int resolver_start(const char* host, uint16_t port) {
    resolver_stop();
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    ResolvedAddresses numeric = resolve(host, port, AI_NUMERICHOST);
    if (numeric.failure != EAI_NONAME) {
        lookup.answer = numeric;
        lookup.answered = true;
        close(pipe_fds[1]);
        lookup.answer_fd = pipe_fds[0];
        return lookup.answer_fd;
    }
    pid_t run = getpid();
    pid_t child = fork();
    if (child < 0) {
        int error = errno;
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        errno = error;
        return -1;
    }
    if (child == 0) resolve_in_child(host, port, pipe_fds[1], run);
    close(pipe_fds[1]);
    lookup.child = child;
    lookup.answer_fd = pipe_fds[0];
    return lookup.answer_fd;
}

bool resolver_answer(ResolvedAddresses* answer) {
    if (lookup.answered) {
        *answer = lookup.answer;
        return true;
    }
    ssize_t n = read(lookup.answer_fd, answer, sizeof *answer);
    return n == static_cast<ssize_t>(sizeof *answer) && answer->count >= 0 && answer->count <= kMostAddresses;
}

void resolver_stop() {
    if (lookup.child > 0) {
        kill(lookup.child, SIGKILL);
        while (waitpid(lookup.child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (lookup.answer_fd >= 0) close(lookup.answer_fd);
    lookup = Lookup{};
}

void resolver_address_text(const sockaddr_storage& address, socklen_t length, char (&text)[kAddressTextRoom]) {
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, text, sizeof text, nullptr, 0,
                    NI_NUMERICHOST) != 0) {
        snprintf(text, sizeof text, "?");
    }
}
