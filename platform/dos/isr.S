# The interrupt entries of the program. Each hardware entry saves every
# register and the flags it was entered with, moves to the interrupt stack
# with SS = DS = ES = CS (compiled code addresses its locals through DS and
# needs ESP's upper half zero), calls its C++ hook, and then either returns
# with IRET or chains to the vector it took over, as the hook decided.
#
# The hooks run with interrupts off and never enable them, so entries never
# nest and one interrupt stack serves them all.

        .code16
        .text

# Saves the machine, moves to the interrupt stack and calls \hook with
# `argument` in EAX and `second` in EDX (the program is compiled with
# -mregparm=3); ESI holds the EAX the entry came with, for either. The
# hook's result byte goes to isr_result. Leaves with every register and the
# stack as found.
.macro CALL_HOOK hook, argument, second=$0
        pushal
        movl %eax, %esi
        pushw %ds
        pushw %es
        pushw %fs
        pushw %gs
        movw %ss, %dx
        movl %esp, %ebx
        movw %cs, %ax
        movw %ax, %ss                   # no interrupt before the next move
        movl $isr_stack_top, %esp
        pushl %edx
        pushl %ebx
        movw %ax, %ds
        movw %ax, %es
        cld
        movl \argument, %eax
        movl \second, %edx
        calll \hook
        movb %al, isr_result
        popl %ebx
        popl %edx
        movw %dx, %ss
        movl %ebx, %esp
        popw %gs
        popw %fs
        popw %es
        popw %ds
        popal
.endm

# Calls \hook; a zero result ends the interrupt with IRET, any other result
# passes it on to the handler saved in \chain. in_hardware_hook is set while
# the hook runs, so that a fault inside it still ends the interrupt at the
# PIC (the hook has not sent its end of interrupt, nor has the chained one).
.macro HOOK_ENTRY name, hook, chain
        .globl \name
\name:
        pushfw
        movb $1, %cs:in_hardware_hook
        CALL_HOOK \hook, $0
        movb $0, %cs:in_hardware_hook
        testb $0xff, %cs:isr_result
        jnz 1f
        popfw
        iret
1:      popfw
        ljmp *%cs:\chain
.endm

# INT 09h: the keyboard, ahead of the BIOS.
        HOOK_ENTRY keyboard_entry, keyboard_hook, keyboard_chain

# INT 08h: the timer tick. With no tone playing the tick goes straight on.
        .globl timer_entry
timer_entry:
        pushfw
        cmpb $0, %cs:tone_playing
        jne 2f
        popfw
        ljmp *%cs:timer_chain
2:      popfw
        HOOK_ENTRY timer_hooked, timer_hook, timer_chain

# INT 1Bh and INT 23h: the BIOS and DOS break handling, which must never
# run; Ctrl-Break is the keyboard entry's alone.
        .globl break_entry
break_entry:
        iret

# INT 24h: DOS reports a critical error. The hook gets AX (AH tells which
# answers DOS allows) and DI (the error code), notes the error and answers
# in AL.
        .globl critical_error_entry
critical_error_entry:
        CALL_HOOK critical_error_hook, %esi, %edi
        movb %cs:isr_result, %al
        iret

# The terminate address in the PSP while the handlers are installed: DOS
# comes here when it has ended the process on an Abort of a critical error,
# on the parent's stack, with the parent's PSP current and the program's
# memory freed but not yet reused. The hook gives everything back and ends
# the process again, with the critical error's status.
# Starts afresh at the top of the program's stack, with the program's
# segments, for a path that never returns.
.macro ON_OWN_STACK
        movw %cs, %ax
        movw %ax, %ss
        movl $__stack_top, %esp
        movw %ax, %ds
        movw %ax, %es
        cld
.endm

        .globl abort_entry
abort_entry:
        cli
        ON_OWN_STACK
        sti
        calll abort_hook

# INT 00h (division) and INT 04h (overflow): the fault hook with the Fault
# each stands for (Fault::division 0, Fault::overflow 1).
# The fault never returns, so it starts afresh at the top of the program's
# stack and with interrupts on, as the end of the program needs them. A
# fault inside the keyboard or timer hook first ends that interrupt at the
# PIC, which would otherwise hold back the keyboard and the timer for good.
.macro FAULT_ENTRY name, fault
        .globl \name
\name:
        ON_OWN_STACK
        cmpb $0, in_hardware_hook
        je 1f
        movb $0, in_hardware_hook
        movb $EOI, %al
        outb %al, $PIC_COMMAND
1:      sti
        movl $\fault, %eax
        calll fault_hook
.endm
        .set PIC_COMMAND, 0x20
        .set EOI, 0x20
        .set FAULT_DIVISION, 0
        .set FAULT_OVERFLOW, 1
        FAULT_ENTRY divide_fault_entry, FAULT_DIVISION
        FAULT_ENTRY overflow_fault_entry, FAULT_OVERFLOW

        .section .data.isr, "aw"
isr_result:
        .byte 0
in_hardware_hook:
        .byte 0

# The interrupt stack lies with the program's stack, past .bss (com.ld).
        .section .stack.isr, "aw", @nobits
        .balign 16
        .globl isr_stack_bottom, isr_stack_top
isr_stack_bottom:
        .space 512
isr_stack_top:

        .section .note.GNU-stack, "", @progbits
