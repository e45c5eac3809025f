#include "common/run_frame.h"

#include "common/byte_string.h"
#include "common/console.h"
#include "common/printer_channel.h"
#include "common/test_access.h"
#include "platform/keyboard.h"
#include "platform/system.h"
#include "platform/tone.h"
#include "platform/video.h"

namespace {

constexpr uint8_t kMinimumDosMajor = 2;

#ifdef DORLPRINT_TEST_ACCESS
// How many times this run has entered the normal end, for the tests.
uint8_t normal_end_count;
#endif

bool palette_owned_by_program(DisplayClass display) {
    return display == DisplayClass::ega || display == DisplayClass::vga;
}

// A number field: a blank (or a minus sign), the digits, a trailing blank.
void write_number_field(int32_t number) {
    uint8_t field[13];
    uint8_t digits[10];
    uint8_t count = 0;
    uint32_t magnitude = number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
    do {
        digits[count++] = static_cast<uint8_t>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    uint8_t length = 0;
    field[length++] = number < 0 ? '-' : ' ';
    while (count > 0) field[length++] = digits[--count];
    field[length++] = ' ';
    console_write_bytes(ByteString{field, length});
}

[[noreturn]] void startup_check_failed(ByteString message) {
    console_write_bytes(message);
    dos_handlers_restore();
    dos_exit(kExitStartupCheckFailed);
}

// The run-time error each fault stands for. A critical error counts from
// 150 up by its DOS code; a code past the last known one is a general
// failure of the device.
RunTimeError error_for_fault(Fault fault, uint8_t dos_error_code) {
    constexpr uint8_t kLastCode = static_cast<uint8_t>(RunTimeError::critical_error_last) -
                                  static_cast<uint8_t>(RunTimeError::critical_error_first);
    switch (fault) {
    case Fault::division: return RunTimeError::division_by_zero;
    case Fault::overflow: return RunTimeError::overflow;
    case Fault::critical_error: break;
    }
    uint8_t code = dos_error_code > kLastCode ? kLastCode : dos_error_code;
    return static_cast<RunTimeError>(static_cast<uint8_t>(RunTimeError::critical_error_first) + code);
}

[[noreturn]] void on_fault(Fault fault, uint8_t dos_error_code) {
    raise_run_time_error(error_for_fault(fault, dos_error_code), ProgramPosition{0});
}

void discard_typed_ahead() {
    while (keyboard_key_waiting()) keyboard_read_key();
}

// The error report: a line end (even at the start of a line), "Error" and the
// number, " at pgm-ctr:" and the position. No line end follows it.
void show_error_report(RunTimeError error, ProgramPosition position) {
    console_line_end();
    console_write_bytes(text("Error"));
    write_number_field(static_cast<uint8_t>(error));
    console_write_bytes(text(" at pgm-ctr:"));
    write_number_field(position.value);
}

}  // namespace

// Program start:
//  1. take over the break key, the fault handlers and the critical-error handler;
//  2. the start-up checks, DOS version first, then memory;
//  3. the console from the screen state found, the default palette on EGA and VGA;
//  4. the printer channel at column 0;
//  5. the main flow.
void program_start(MainFlow main_flow) {
    // A fresh process has these already; a simulated PC runs many programs.
    console_reset();
    string_storage_reset();
#ifdef DORLPRINT_TEST_ACCESS
    normal_end_count = 0;
#endif
    dos_handlers_install(on_fault, normal_end);

    if (dos_get_version().major < kMinimumDosMajor) startup_check_failed(text("Requires DOS #2.XX/3.XX"));
    if (!dos_memory_sufficient()) startup_check_failed(text("Program too big to fit in memory"));

    tone_install();
    console_start();
    if (palette_owned_by_program(console_display_class())) video_set_default_palette();

    printer_channel_start();

    main_flow();
    normal_end();
}

void begin_step() {
    string_storage_reset();
    break_request_take();
}

void break_test() {
    if (!break_request_take()) return;
    discard_typed_ahead();
    normal_end();
}

void raise_run_time_error(RunTimeError error, ProgramPosition position) {
    show_error_report(error, position);
    normal_end(static_cast<uint8_t>(error));
}

// The normal end, in this order:
//  1. give back the printer port while the break key still works; when the
//     run was to end normally and the port reports a fault only now (a
//     spooler command that fails after taking the bytes), show its error
//     report and end with its error. A run that ends otherwise (an error
//     report of its own, an end from outside) keeps its own ending;
//  2. let a BEL tone finish, speaker off, timer at its standard rate;
//  3. (no files are open);
//  4. cursor at the output position with its shape from the start; the
//     noted mode again if it has changed; the default palette on EGA and VGA;
//  5. give back the handlers;
//  6. end the process. Nothing goes to the printer here.
void normal_end(uint8_t exit_status) {
#ifdef DORLPRINT_TEST_ACCESS
    ++normal_end_count;
#endif
    PortEnd port = printer_channel_finish();
    RunTimeError late_error = RunTimeError::printer_io_error;
    if (exit_status == kExitNormal && printer_status_error(port.status, &late_error)) {
        show_error_report(late_error, port.last_sent);
        exit_status = static_cast<uint8_t>(late_error);
    }
    tone_finish();
    console_finish();
    if (video_get_mode().mode != console_start_mode()) video_set_mode(console_start_mode());
    if (palette_owned_by_program(console_display_class())) video_set_default_palette();
    tone_remove();
    dos_handlers_restore();
    dos_exit(exit_status);
}

// The simulated PC's copy of the core lets the tests read this state.
#ifdef DORLPRINT_TEST_ACCESS
uint8_t normal_end_entries() { return normal_end_count; }
#endif
