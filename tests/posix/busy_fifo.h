// A FIFO as printer port 1 that is busy at a given byte: its buffer, one
// page, holds filler that leaves room for the bytes before that one alone.
// The pipe appends a small write to its last page while that has room, so
// the program's bytes go in one by one until the page is full; then the
// next byte waits, as at a busy printer, until the test reads the FIFO
// empty. What the program wrote is what follows the filler.
#pragma once

#include <sys/types.h>

#include <string>

class BusyFifo {
public:
    // Makes the FIFO at `path`, to take `taken` bytes and then none.
    BusyFifo(const std::string& path, int taken);
    ~BusyFifo();
    BusyFifo(const BusyFifo&) = delete;
    BusyFifo& operator=(const BusyFifo&) = delete;

    bool ready() const { return reader_ >= 0; }
    // Reads the FIFO empty, which lets the port take bytes again: what the
    // program wrote since the last drain, the filler left out.
    std::string drain();

private:
    int reader_ = -1;
};

// True while process `pid` waits for `path`, one of its open files, to take
// a write: it is in poll() on it for POLLOUT.
bool waits_to_write(pid_t pid, const std::string& path);
