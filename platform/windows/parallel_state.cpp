#include "platform/windows/parallel_state.h"

#include "platform/host/printer_state.h"

uint8_t port_lines_from_parallel_status(uint8_t status) {
    uint8_t lines = kPortLineNoError;
    if (status & kParallelPaperEmpty) lines |= kPortLinePaperEmpty;
    constexpr uint8_t kNotThere = kParallelOffLine | kParallelPowerOff | kParallelNotConnected;
    if ((status & kParallelSelected) && !(status & kNotThere)) lines |= kPortLineSelected;
    return lines;
}
