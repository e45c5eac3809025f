// What the assembly of start.S and isr.S shares with the C++ of the DOS
// platform: the interrupt entries, the hooks they call, the vectors they
// chain to and the facts the start-up code found.
#pragma once

#include "platform/dos/pc.h"

#include <stdint.h>

extern "C" {

// Set by the start-up code before any C++ runs.
extern uint16_t startup_dos_version;  // INT 21h AH=30h: AL major, AH minor
extern uint8_t startup_memory_ok;     // the granted block holds the program

// The bounds of the interrupt stack (isr.S) and of the program's stack
// (com.ld); each grows down from its top.
extern uint8_t isr_stack_bottom[];
extern uint8_t isr_stack_top[];
extern uint8_t __main_stack_bottom[];

// Interrupt entries (isr.S).
void keyboard_entry();        // INT 09h
void timer_entry();           // INT 08h
void break_entry();           // INT 1Bh and INT 23h
void critical_error_entry();  // INT 24h
void divide_fault_entry();    // INT 00h
void overflow_fault_entry();  // INT 04h
void abort_entry();           // the PSP's terminate address, for an Abort

// The vectors the hardware entries chain to.
extern FarPointer keyboard_chain;
extern FarPointer timer_chain;

// Nonzero while a tone counts its ticks; the timer entry calls its hook only then.
extern volatile uint8_t tone_playing;

// The C++ halves. A nonzero result of the keyboard and timer hooks chains
// to the saved vector; zero ends the interrupt here (the hook has sent the
// end of interrupt to the PIC).
uint8_t keyboard_hook();
uint8_t timer_hook();
// Gets AX and DI of the critical error; returns the answer for AL.
uint8_t critical_error_hook(uint32_t ax, uint32_t error_code);
// Runs after DOS has ended the process on an Abort.
[[noreturn]] void abort_hook();
// Gets the Fault of INT 00h or INT 04h.
[[noreturn]] void fault_hook(uint32_t fault);
}

constexpr uint16_t kPicCommand = 0x20;
constexpr uint8_t kEndOfInterrupt = 0x20;
