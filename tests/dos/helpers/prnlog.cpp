// PRNLOG.COM [fail_at fail_status [raise_at raise_vector [raise_ah]]], all
// hexadecimal:
// installs the resident printer recorder, or, when one is already resident,
// empties its record and gives it the new script.
#include "common/run_frame.h"
#include "tests/dos/helpers/helper.h"
#include "tests/dos/helpers/recorder.h"

extern "C" {
Recorder recorder = {
    {'P', 'R', 'N', 'L', 'O', 'G', '0', '1'}, 0, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};
FarPointer recorder_dos_chain;
FarPointer recorder_end_chain;
void recorder_printer_entry();
void recorder_dos_entry();
void recorder_end_entry();
extern char __memory_paragraphs[];
}

namespace {

constexpr uint8_t kPrinterVector = 0x17;
constexpr uint8_t kDosVector = 0x21;
constexpr uint8_t kEndVector = 0x20;

bool is_recorder(uint16_t segment) {
    for (uint8_t i = 0; i < sizeof kRecorderSignature; ++i) {
        if (far_load_byte(segment, static_cast<uint16_t>(near_offset(&recorder) + i)) !=
            static_cast<uint8_t>(kRecorderSignature[i]))
            return false;
    }
    return true;
}

// The script and an empty record, into the recorder at `segment`.
void configure(uint16_t segment, const Recorder& script) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&script);
    for (uint16_t i = sizeof kRecorderSignature; i < sizeof script; ++i) {
        far_store_byte(segment, static_cast<uint16_t>(near_offset(&recorder) + i), bytes[i]);
    }
}

}  // namespace

void program_entry() {
    uint16_t numbers[5] = {};
    command_numbers(numbers, 5);
    Recorder script = recorder;
    script.fail_at = static_cast<uint8_t>(numbers[0]);
    script.fail_status = static_cast<uint8_t>(numbers[1]);
    script.raise_at = static_cast<uint8_t>(numbers[2]);
    script.raise_vector = static_cast<uint8_t>(numbers[3]);
    script.raise_ah = static_cast<uint8_t>(numbers[4]);

    FarPointer printer = dos_get_vector(kPrinterVector);
    if (is_recorder(printer.segment)) {
        configure(printer.segment, script);
        helper_exit(0);
    }

    configure(program_segment(), script);
    recorder_dos_chain = dos_get_vector(kDosVector);
    recorder_end_chain = dos_get_vector(kEndVector);
    dos_set_vector(kPrinterVector, own_handler(recorder_printer_entry));
    dos_set_vector(kDosVector, own_handler(recorder_dos_entry));
    dos_set_vector(kEndVector, own_handler(recorder_end_entry));
    // INT 21h AH=31h: stay resident with the whole program, stack included.
    Registers r{ax_of(0x31, 0), 0, 0, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(__memory_paragraphs))};
    interrupt<0x21>(r);
    helper_exit(1);
}
