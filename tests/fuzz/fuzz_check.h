// What the fuzz targets share: how a broken invariant is reported, the
// settings the replay driver and the environment give, and a reader that
// turns the fuzzer's bytes into a run's set-up.
#pragma once

#include "platform/sim/sim.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A broken invariant ends the process. Under libFuzzer it aborts, so that the
// input is kept as a crash; when the replay driver expects a finding (a case
// that shows a fault not yet fixed), it ends with success instead.
enum class OnFinding : uint8_t { abort_process, exit_expected };

// Strict checking also holds the core to invariants that a known fault of
// the core still breaks; the ordinary runs leave those out, so that the
// fuzzer can look for new faults. DORLPRINT_FUZZ_STRICT=1 turns it on.
enum class Checking : uint8_t { ordinary, strict };

struct FuzzSettings {
    OnFinding on_finding = OnFinding::abort_process;
    Checking checking = Checking::ordinary;
};
FuzzSettings& fuzz_settings();

[[noreturn]] void fuzz_finding(const char* invariant, const char* file, int line);

#define FUZZ_CHECK(condition, invariant)                                          \
    do {                                                                          \
        if (!(condition)) fuzz_finding(invariant, __FILE__, __LINE__);            \
    } while (0)

// The fuzzer's bytes, read front to back; past the end every byte reads 0.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t word() {
        uint16_t low = byte();
        return static_cast<uint16_t>(low | byte() << 8);
    }
    bool empty() const { return at_ >= size_; }
    size_t left() const { return size_ - (at_ < size_ ? at_ : size_); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// The text modes the console knows, picked by one input byte.
uint8_t fuzz_text_mode(uint8_t selector);

// Reads the screen state at start from four input bytes: mode, displayed
// page, cursor row and column. Returns the width of the mode.
int fuzz_screen_state(FuzzInput& input, SimMachine& machine);

// Where the displayed page's 25 rows lie in the simulated PC's text memory
// (B000:0000 onwards), as byte offsets.
struct PageBytes {
    size_t start;
    size_t end;
};
PageBytes fuzz_displayed_page(uint8_t mode, uint8_t page);

// True when every cell of `memory` outside `page` still holds the blank in
// the normal attribute that the simulated PC starts with.
bool fuzz_untouched_outside(const uint8_t* memory, size_t size, PageBytes page);

// The characters of the displayed page, row after row, and whether every
// cell there has the normal attribute.
std::string fuzz_screen_characters(const SimResult& result);
bool fuzz_all_normal_attribute(const SimResult& result);

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
