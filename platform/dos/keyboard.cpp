// The keyboard: the BIOS keyboard buffer through INT 16h, and the INT 09h
// hook that turns Ctrl-Break into the break request before the BIOS sees it.
// When standard input is redirected, the answers come from it instead; the
// break key still works through the hook.
#include "platform/keyboard.h"

#include "platform/dos/handlers.h"
#include "platform/dos/isr.h"
#include "platform/dos/pc.h"
#include "platform/dos/standard_input.h"

namespace {

constexpr uint16_t kKeyboardData = 0x60;
constexpr uint16_t kSystemControl = 0x61;      // bit 7 acknowledges the key on XT machines
constexpr uint8_t kKeyboardAcknowledge = 0x80;
constexpr uint8_t kScanBreak = 0x46;           // Scroll Lock, Break with Ctrl (also after E0)
constexpr uint8_t kScanPause = 0x45;           // the last code of Pause, after E1 1D

constexpr uint16_t kShiftFlags = 0x17;
constexpr uint8_t kRightShift = 0x01;
constexpr uint8_t kLeftShift = 0x02;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;
constexpr uint16_t kKeyboardFlags3 = 0x96;
constexpr uint8_t kLastWasE1 = 0x01;
constexpr uint8_t kLastWasE0 = 0x02;

volatile uint8_t break_request;

// Set when a break request is taken, until the next test: the run frame then
// throws away the keys typed ahead, which are those of the BIOS buffer, never
// the rest of the answers (a redirected input never runs dry).
bool discarding;

bool answers_redirected() { return !discarding && standard_input_redirected(); }

// Ctrl-Break comes as 46h with Ctrl held: alone from XT keyboards, after E0
// from enhanced ones. Some emulators send the Pause sequence E1 1D 45 for
// Ctrl-Break instead, with Ctrl held, which a real keyboard never does.
bool is_ctrl_break(uint8_t scan, uint8_t shift, uint8_t flags3) {
    bool break_key = scan == kScanBreak || (scan == kScanPause && (flags3 & kLastWasE1));
    return break_key && (shift & kCtrl) && !(shift & (kLeftShift | kRightShift | kAlt));
}

// A key the BIOS is not to see: taken from the keyboard, acknowledged, and
// the interrupt ended. The BIOS noted the E0 or E1 prefix that came before
// it; that note belongs to the consumed key and goes with it.
void consume_key(uint8_t flags3) {
    far_store_byte(kBiosDataSegment, kKeyboardFlags3, static_cast<uint8_t>(flags3 & ~(kLastWasE0 | kLastWasE1)));
    uint8_t control = port_in(kSystemControl);
    port_out(kSystemControl, static_cast<uint8_t>(control | kKeyboardAcknowledge));
    port_out(kSystemControl, control);
    port_out(kPicCommand, kEndOfInterrupt);
}

}  // namespace

// INT 09h, ahead of the BIOS: a Ctrl-Break (neither Shift nor Alt held)
// sets the break request and goes no further; every other key is passed on.
uint8_t keyboard_hook() {
    uint8_t scan = port_in(kKeyboardData);
    uint8_t flags3 = far_load_byte(kBiosDataSegment, kKeyboardFlags3);
    if (!is_ctrl_break(scan, far_load_byte(kBiosDataSegment, kShiftFlags), flags3)) return 1;
    break_request = 1;
    consume_key(flags3);
    return 0;
}

// INT 16h AH=01h: the zero flag is clear when a keystroke is waiting. A
// redirected input always has one.
bool keyboard_key_waiting() {
    if (answers_redirected()) return true;
    bool empty;
    uint16_t ax = ax_of(0x01, 0);
    asm volatile("pushl %%ebp\n\tint $0x16\n\tpopl %%ebp" : "+a"(ax), "=@ccz"(empty) : : "memory");
    return !empty;
}

// INT 16h AH=00h: AL the character, AH the scan code.
Keystroke keyboard_read_key() {
    if (answers_redirected()) return standard_input_key();
    Registers r{ax_of(0x00, 0), 0, 0, 0};
    interrupt<0x16>(r);
    return Keystroke{low_byte(r.ax), high_byte(r.ax)};
}

// Halts until the next interrupt: a key, the timer tick at the latest.
void keyboard_idle() { wait_for_interrupt(); }

// The exchange is one instruction, so a Ctrl-Break between the test and the
// clearing cannot be lost. A critical error that DOS reported since the last
// test becomes its run-time error here, outside DOS.
bool break_request_take() {
    raise_pending_critical_error();
    discarding = __atomic_exchange_n(&break_request, 0, __ATOMIC_SEQ_CST) != 0;
    return discarding;
}
