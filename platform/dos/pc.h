// The real-mode PC under the DOS platform: software interrupts, I/O ports,
// far memory and the interrupt vector table, each as one small inline
// wrapper. The other inline assembly of the platform sits with the one
// service that needs a register use these wrappers cannot express: the zero
// flag of INT 16h AH=01h (keyboard.cpp), the string moves (memory.cpp), the
// INT 20h end of DOS 1 (system.cpp), the block fill and the block move of
// text cells (video.cpp) and the stack pointer read when the stacks are
// filled (handlers.cpp). The .S files hold the start-up code and the
// interrupt entries.
//
// A .COM program runs in the tiny model: CS = DS = ES = SS, all at the PSP.
// The compiler relies on DS and ES (string instructions) staying there, so
// far memory is reached through FS only, and every wrapper that lets a
// BIOS or DOS service loose saves ES and BP around the call.
#pragma once

#include <stdint.h>

// A far pointer as the vector table and a far jump hold it.
struct FarPointer {
    uint16_t offset;
    uint16_t segment;
};

// AX, BX, CX and DX in and out of a software interrupt; the other registers
// the services of this platform need are the program's own DS and ES.
struct Registers {
    uint16_t ax, bx, cx, dx;
};

constexpr uint16_t ax_of(uint8_t high, uint8_t low) { return static_cast<uint16_t>(high << 8 | low); }
constexpr uint8_t high_byte(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
constexpr uint8_t low_byte(uint16_t word) { return static_cast<uint8_t>(word); }

// INT `Vector` with the given registers; returns the carry flag.
template <uint8_t Vector>
inline bool interrupt(Registers& r) {
    bool carry;
    asm volatile(
        "pushw %%es\n\t"
        "pushl %%ebp\n\t"
        "int %[vector]\n\t"
        "popl %%ebp\n\t"
        "popw %%es"
        : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(carry)
        : [vector] "i"(Vector)
        : "esi", "edi", "memory");
    return carry;
}

inline uint8_t port_in(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

inline void port_out(uint16_t port, uint8_t value) { asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port)); }

// The BIOS data area, where the BIOS keeps the keyboard's flags, the
// screen's geometry and the printer ports' base addresses.
constexpr uint16_t kBiosDataSegment = 0x0040;

inline uint8_t far_load_byte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%%bx), %0" : "=q"(value) : "r"(segment), "b"(offset) : "memory");
    return value;
}

inline uint16_t far_load_word(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%%bx), %0" : "=r"(value) : "r"(segment), "b"(offset) : "memory");
    return value;
}

inline void far_store_byte(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("movw %w0, %%fs\n\tmovb %1, %%fs:(%%bx)" : : "r"(segment), "q"(value), "b"(offset) : "memory");
}

inline void far_store_word(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("movw %w0, %%fs\n\tmovw %w1, %%fs:(%%bx)" : : "r"(segment), "r"(value), "b"(offset) : "memory");
}

// The program's own segment: the PSP, and DS, ES and SS too.
inline uint16_t program_segment() {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// The offset of an object of the program within its segment.
inline uint16_t near_offset(const void* object) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(object));
}

// Saves the interrupt flag and clears it; interrupts_restore puts it back.
inline uint16_t interrupts_disable() {
    uint16_t flags;
    asm volatile("pushfw\n\tpopw %0\n\tcli" : "=r"(flags) : : "memory");
    return flags;
}

inline void interrupts_restore(uint16_t flags) { asm volatile("pushw %0\n\tpopfw" : : "r"(flags) : "memory", "cc"); }

// Waits, interrupts enabled, for the next interrupt.
inline void wait_for_interrupt() { asm volatile("sti\n\thlt" : : : "memory"); }

// INT 21h AH=35h: the vector `number` (DOS returns it in ES:BX).
inline FarPointer dos_get_vector(uint8_t number) {
    uint16_t segment, offset;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %0\n\tpopw %%es"
                 : "=d"(segment), "=b"(offset)
                 : "a"(ax_of(0x35, number))
                 : "memory");
    return FarPointer{offset, segment};
}

// INT 21h AH=25h: sets the vector `number` to DS:DX.
inline void dos_set_vector(uint8_t number, FarPointer handler) {
    asm volatile("pushw %%ds\n\tmovw %w1, %%ds\n\tint $0x21\n\tpopw %%ds"
                 : : "a"(ax_of(0x25, number)), "b"(handler.segment), "d"(handler.offset)
                 : "memory");
}

// A handler of this program as a vector.
inline FarPointer own_handler(void (*entry)()) {
    return FarPointer{static_cast<uint16_t>(reinterpret_cast<uintptr_t>(entry)), program_segment()};
}
