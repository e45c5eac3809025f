// The resident printer recorder that the DOSBox suite puts in front of the
// BIOS printer service, as both PRNLOG.COM (which installs and scripts it)
// and DUMP.COM (which reads it back) see it. DUMP.COM writes this block
// unchanged into its dump file, so the host driver reads the same layout.
#pragma once

#include "platform/printer.h"

#include <stdint.h>

constexpr char kRecorderSignature[8] = {'P', 'R', 'N', 'L', 'O', 'G', '0', '1'};
constexpr uint8_t kRecorderCapacity = 64;

struct Recorder {
    char signature[8];
    // Every INT 17h AH=00h call on printer 0, in order; `offered` counts
    // them all, `bytes` keeps the first kRecorderCapacity.
    uint16_t offered;
    uint8_t bytes[kRecorderCapacity];
    // INT 17h calls with another function or another printer.
    uint8_t other_calls;
    // The script: the byte numbered fail_at (from 1) is answered with
    // fail_status instead of kPrinterAccepted; while the byte numbered
    // raise_at waits, the recorder raises INT raise_vector, and notes that
    // it came back and what AL it came back with.
    uint8_t fail_at;
    uint8_t fail_status;
    uint8_t raise_at;
    uint8_t raise_vector;
    uint8_t raise_returned;
    uint8_t raise_answer;
    // The last process end seen: through INT 21h AH=4Ch (1, with AL as the
    // exit status) or through INT 20h (2).
    uint8_t exit_seen;
    uint8_t exit_status;
    // AH for a raised INT 24h: which answers the handler may give. An Abort
    // answer then ends the process through INT 21h AH=4Ch, as DOS would.
    uint8_t raise_ah;
} __attribute__((packed));

// A raise_vector that stands for no interrupt: the recorder creates the
// file READY.FLG instead, which tells the host driver that the run has got
// this far (and so when to press a key in the DOSBox window).
constexpr uint8_t kRaiseReadyMarker = 0xFE;
// Like kRaiseReadyMarker, and then the byte is held, as by a busy printer,
// until a key is in the BIOS keyboard buffer (five seconds at most).
constexpr uint8_t kRaiseReadyBusy = 0xFD;
constexpr char kReadyMarkerName[] = "READY.FLG";

// The offset of the recorder within its segment is the word just before
// the INT 17h entry the vector points at.
constexpr uint16_t kRecorderOffsetBeforeEntry = 2;

extern "C" Recorder recorder;
