/*
 * Turns input bytes into a valid text screen, inspects the memory and cells a simulated run leaves
 * behind, and ends the process when a check fails. A target reads its set-up first, runs the
 * machine, then passes the displayed page's byte range to the memory check. The settings are one
 * shared object, so a change made at start-up holds for later checks.
 */
#include "tests/fuzz/fuzz_check.h"

#include "platform/video.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

FuzzSettings& fuzz_settings() {
    static FuzzSettings settings;
    return settings;
}

void fuzz_finding(const char* invariant, const char* file, int line) {
    if (fuzz_settings().on_finding == OnFinding::exit_expected) {
        std::printf("known fault still present: %s (%s:%d)\n", invariant, file, line);
        // _exit flushes no stdio buffers, so without this the message could be lost when stdout is
        // a pipe or file.
        std::fflush(stdout);
        _exit(0);
    }
    std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", invariant, file, line);
    std::abort();
}

uint8_t fuzz_text_mode(uint8_t selector) {
    static const uint8_t modes[] = {kModeText40Grey, kModeText40Colour, kModeText80Grey, kModeText80Colour,
                                    kModeText80Mono};
    // Entries are one byte, so sizeof is their count: selector 7 gives index 2, kModeText80Grey.
    // Reordering the table changes what saved inputs mean.
    return modes[selector % sizeof modes];
}

int fuzz_screen_state(FuzzInput& input, SimMachine& machine) {
    machine.mode = fuzz_text_mode(input.byte());
    machine.page = static_cast<uint8_t>(input.byte() % 8);
    // Needs the mode set above, since the width bounds the column: byte 100 gives column 20 at
    // width 40.
    int width = video_mode_columns(machine.mode);
    machine.cursor_row = static_cast<uint8_t>(input.byte() % 25);
    machine.cursor_column = static_cast<uint8_t>(input.byte() % width);
    return width;
}

PageBytes fuzz_displayed_page(uint8_t mode, uint8_t page) {
    size_t width = video_mode_columns(mode);
    // A segment step is 16 bytes, hence the factor.
    size_t start = (size_t{video_mode_segment(mode)} - kMonoTextSegment) * 16 + page * size_t{video_mode_page_bytes(mode)};
    // Two bytes a cell: 80 columns give 4000 bytes, and any gap before the next page counts as
    // outside.
    return PageBytes{start, start + 2 * 25 * width};
}

// Compared in blocks against a blank area, which keeps a check of 64 KiB out
// of the fuzzer's per-byte comparison tracing. Pages start and end at even
// offsets, so each block starts on a character byte.
bool fuzz_untouched_outside(const uint8_t* memory, size_t size, PageBytes page) {
    static uint8_t blank[4096];
    // Static storage starts zeroed, so the first call fills the pattern and later ones reuse it.
    if (blank[0] != ' ') {
        for (size_t i = 0; i < sizeof blank; i += 2) {
            blank[i] = ' ';
            blank[i + 1] = 0x07;
        }
    }
    auto untouched = [&](size_t from, size_t to) {
        for (size_t at = from; at < to; at += sizeof blank) {
            size_t n = to - at < sizeof blank ? to - at : sizeof blank;
            if (std::memcmp(memory + at, blank, n) != 0) return false;
        }
        return true;
    };
    // Clamping keeps both ranges inside memory; a page wholly past the end leaves the second
    // empty.
    return untouched(0, page.start < size ? page.start : size) && untouched(page.end < size ? page.end : size, size);
}

std::string fuzz_screen_characters(const SimResult& result) {
    std::string characters;
    for (const std::vector<SimCell>& row : result.screen) {
        for (const SimCell& cell : row) characters.push_back(static_cast<char>(cell.character));
    }
    return characters;
}

bool fuzz_all_normal_attribute(const SimResult& result) {
    for (const std::vector<SimCell>& row : result.screen) {
        for (const SimCell& cell : row) {
            if (cell.attribute != 0x07) return false;
        }
    }
    return true;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* strict = std::getenv("DORLPRINT_FUZZ_STRICT");
    // Any value but exactly 1 leaves the setting as it was.
    if (strict != nullptr && std::strcmp(strict, "1") == 0) fuzz_settings().checking = Checking::strict;
    return 0;
}
