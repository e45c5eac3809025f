// The handlers of program start: the keyboard hook (INT 09h), the BIOS and
// DOS break handling (INT 1Bh, INT 23h), the critical-error handler
// (INT 24h) and the division and overflow faults (INT 00h, INT 04h). Each is
// taken over through DOS (INT 21h AH=35h, AH=25h) and given back the same way.
// The terminate address in the PSP (offset 0Ah) points at the program too
// while they are taken, so that a process DOS ends on an Abort still gives
// them back.
#include "platform/system.h"

#include "platform/dos/handlers.h"
#include "platform/dos/isr.h"
#include "platform/dos/screen.h"

#include <stddef.h>

FarPointer keyboard_chain;

namespace {

struct Handler {
    uint8_t vector;
    void (*entry)();
};

constexpr Handler kHandlers[] = {
    {0x09, keyboard_entry}, {0x1B, break_entry},        {0x23, break_entry},
    {0x24, critical_error_entry}, {0x00, divide_fault_entry}, {0x04, overflow_fault_entry},
};
constexpr uint8_t kHandlerCount = sizeof kHandlers / sizeof kHandlers[0];

FarPointer saved[kHandlerCount];
bool installed;
FaultHandler fault_handler;

FarPointer saved_terminate_address;
constexpr uint16_t kPspTerminateAddress = 0x0A;

// INT 24h answers in AL, and the bits of AH that tell, from DOS 3.0 on,
// which of them DOS allows (Abort always is).
constexpr uint8_t kAnswerIgnore = 0;
constexpr uint8_t kAnswerAbort = 2;
constexpr uint8_t kAnswerFail = 3;
constexpr uint8_t kFailAllowed = 0x08;
constexpr uint8_t kIgnoreAllowed = 0x20;
constexpr uint8_t kFirstDosWithAllowedAnswers = 3;

// The vectors are ours only while a fault handler is set, so this status is
// never seen; it keeps a fault without one from ending as a success.
constexpr uint8_t kExitUnhandledFault = 255;

// The first critical error since the last check point: its DOS code, and
// whether there is one.
volatile uint8_t critical_error_code;
volatile uint8_t critical_error_pending;

// The byte both stacks are filled with at install. What a run leaves of it
// shows how deep each stack went: the DOSBox suite reads it back from the
// freed memory after the run.
constexpr uint8_t kStackFill = 0xA5;
// Bytes under the stack pointer left as they are: the call to memset and its
// saved registers go there. Everything above the stack pointer at install
// counts as used, so the depths read back are never too small.
constexpr uint16_t kStackInUseMargin = 32;

// The interrupt stack is unused until the handlers are installed; the
// program's stack is in use above ESP.
void stacks_fill() {
    uint32_t stack_pointer;
    asm volatile("movl %%esp, %0" : "=r"(stack_pointer));
    __builtin_memset(isr_stack_bottom, kStackFill, static_cast<size_t>(isr_stack_top - isr_stack_bottom));
    uint8_t* in_use = reinterpret_cast<uint8_t*>(stack_pointer - kStackInUseMargin);
    __builtin_memset(__main_stack_bottom, kStackFill, static_cast<size_t>(in_use - __main_stack_bottom));
}

// The start-up checks fail when DOS is older than 2 (which has no AH=35h)
// or the memory block is too small (the handlers' stack and storage lie
// beyond it). The program then only shows its message and ends, so nothing
// is taken over. The start-up code leaves .bss as DOS left it on that path,
// so `installed` can hold anything there and is not looked at.
bool startup_checks_passed() { return low_byte(startup_dos_version) >= 2 && startup_memory_ok; }

FarPointer psp_terminate_address() {
    return FarPointer{far_load_word(program_segment(), kPspTerminateAddress),
                      far_load_word(program_segment(), kPspTerminateAddress + 2)};
}

void set_psp_terminate_address(FarPointer address) {
    far_store_word(program_segment(), kPspTerminateAddress, address.offset);
    far_store_word(program_segment(), kPspTerminateAddress + 2, address.segment);
}

// INT 21h AH=50h: makes the program's PSP the current one again. Only
// reached on DOS 3 and later, where Abort is ever answered.
void dos_set_current_psp(uint16_t segment) {
    Registers r{ax_of(0x50, 0), segment, 0, 0};
    interrupt<0x21>(r);
}

}  // namespace

// When a check is to fail, its message is written next, before console
// start: a graphics mode gives way to its adapter's text mode first, as
// console start would make it for the dialogue, since text memory is where
// the message goes.
void dos_handlers_install(FaultHandler on_fault, EndHandler) {
    if (!startup_checks_passed()) {
        video_show_text_mode();
        return;
    }
    if (installed) return;
    stacks_fill();
    fault_handler = on_fault;
    for (uint8_t i = 0; i < kHandlerCount; ++i) saved[i] = dos_get_vector(kHandlers[i].vector);
    keyboard_chain = saved[0];
    for (const Handler& handler : kHandlers) dos_set_vector(handler.vector, own_handler(handler.entry));
    saved_terminate_address = psp_terminate_address();
    set_psp_terminate_address(own_handler(abort_entry));
    installed = true;
}

// Last taken, first given back.
void dos_handlers_restore() {
    if (!startup_checks_passed() || !installed) return;
    set_psp_terminate_address(saved_terminate_address);
    for (uint8_t i = kHandlerCount; i-- > 0;) dos_set_vector(kHandlers[i].vector, saved[i]);
    installed = false;
}

// The answer to a critical error, from those DOS allows: Fail where it may,
// else Ignore, and the error becomes its run-time error at the next check
// point. DOS before 3.0 knows no Fail and allows everything else. Where
// neither is allowed the answer is Abort: Retry could go on for ever on a
// device that stays broken, and Abort lets DOS end the process, which then
// comes back to abort_hook through the PSP's terminate address.
uint8_t critical_error_answer(uint8_t allowed) {
    if (dos_get_version().major < kFirstDosWithAllowedAnswers) return kAnswerIgnore;
    if (allowed & kFailAllowed) return kAnswerFail;
    if (allowed & kIgnoreAllowed) return kAnswerIgnore;
    return kAnswerAbort;
}

// INT 24h: DOS is in the middle of a call, so the program cannot end here.
// The error is noted for the next check point, or for abort_hook.
uint8_t critical_error_hook(uint32_t ax, uint32_t error_code) {
    if (critical_error_pending == 0) {
        critical_error_code = low_byte(static_cast<uint16_t>(error_code));
        critical_error_pending = 1;
    }
    return critical_error_answer(high_byte(static_cast<uint16_t>(ax)));
}

// DOS has ended the process on an Abort and come to the terminate address:
// the parent's PSP is current and the program's memory is free, but nothing
// has reused it yet. The program's PSP is made current again and the
// critical error ends the run as at a check point: its report, every
// handler and the terminate address given back, and the end of the process
// once more, now with the error's status and back to the parent.
void abort_hook() {
    dos_set_current_psp(program_segment());
    raise_pending_critical_error();
    dos_handlers_restore();
    dos_exit(kExitUnhandledFault);
}

void raise_pending_critical_error() {
    if (__atomic_exchange_n(&critical_error_pending, 0, __ATOMIC_SEQ_CST) != 0 && fault_handler != nullptr) {
        fault_handler(Fault::critical_error, critical_error_code);
    }
}

// isr.S passes the fault as its number.
static_assert(static_cast<uint8_t>(Fault::division) == 0 && static_cast<uint8_t>(Fault::overflow) == 1,
              "the fault numbers of isr.S");

// INT 00h and INT 04h: the fault entry has moved to a fresh stack, with the
// Fault it stands for.
void fault_hook(uint32_t fault) {
    if (fault_handler != nullptr) fault_handler(static_cast<Fault>(fault), 0);
    dos_handlers_restore();
    dos_exit(kExitUnhandledFault);
}
