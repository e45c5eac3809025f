# The start of a .COM program. DOS loads the image at offset 100h of one
# segment, with CS = DS = ES = SS at the PSP and SP near the top of the
# memory block it granted, and jumps to the first byte.
#
#  1. Check for an 80386 or later, before any other instruction: the rest
#     of the program is 386 code, which an 8086, 80186 or 286 cannot run.
#     Below a 386, write the message straight into the text memory shown
#     and end with exit status 1, having taken no vector and sent nothing.
#  2. Ask DOS for its version (INT 21h AH=30h; DOS 1 answers 0).
#  3. Check the granted block against what the program needs: the block
#     ends at the segment in PSP offset 2, the program needs everything up
#     to the top of its stack. This comes before the stack is touched.
#  4. If it fits: move ESP, the whole register with its upper half zero, to
#     the program's stack, zero .bss (DOS does not) and, on DOS 2 and
#     later, shrink the block to the program's size (INT 21h AH=4Ah).
#     If it does not fit, move the stack to the top of the granted block:
#     DOS may have put it at FFFEh, past the block's end (in memory that is
#     another program's, or the display's). The program then only shows
#     its start-up message, which needs neither .bss nor more stack.
#  5. Run the static constructors, then program_entry(), which ends the
#     process through INT 21h AH=4Ch and never comes back.
#
# The DOS-version and memory checks run only after the CPU check, so their
# messages, written by the 386 code, are never reached on an older CPU.

        .code16
        .section .text.start, "ax"
        .globl _start
# Up to the CPU check's decision the assembler takes 8086 instructions only.
        .arch i8086
_start:
        pushfw                          # the flags as DOS left them, in BX
        popw %bx

        # FLAGS bits 12-15 cannot be cleared on an 8086, 8088 or 80186.
        movw %bx, %ax
        andw $~FLAGS_TOP_BITS, %ax
        pushw %ax
        popfw
        pushfw
        popw %ax
        andw $FLAGS_TOP_BITS, %ax
        cmpw $FLAGS_TOP_BITS, %ax
        je cpu_too_old

        # They cannot be set on a 286 in real mode.
        movw %bx, %ax
        orw $FLAGS_TOP_BITS, %ax
        pushw %ax
        popfw
        pushfw
        popw %ax
        pushw %bx
        popfw
        testw $FLAGS_TOP_BITS, %ax
        jz cpu_too_old

        .arch generic32
        cld
        movw $0x3000, %ax
        int $0x21
        movw %ax, startup_dos_version

        movw 0x02, %ax                  # first segment past the block
        movw %cs, %bx
        subw %bx, %ax                   # paragraphs granted
        cmpw $__memory_paragraphs, %ax
        jb 1f

        movl $__stack_top, %esp
        movw $__bss_start, %di
        movw $__bss_end, %cx
        subw %di, %cx
        xorb %al, %al
        rep stosb

        cmpb $2, startup_dos_version
        jb 2f
        movw $__memory_paragraphs, %bx  # ES is the PSP
        movb $0x4a, %ah
        int $0x21
        jc 3f
2:      movb $1, startup_memory_ok
        jmp 3f

1:      shlw $4, %ax                    # the block's bytes: less than 64 KiB here
        movzwl %ax, %esp

3:      movw $__init_array_start, %si
4:      cmpw $__init_array_end, %si
        jae 5f
        calll *(%si)
        addw $4, %si
        jmp 4b

5:      calll _Z13program_entryv
        movw $0x4c00, %ax               # not reached: program_entry ends the process
        int $0x21

# Below a 386: the message goes over the top left of the page the display
# shows, character and attribute 07h in each cell, as the other start-up
# messages appear: in the text memory of mode 7 (B000h) or of the others
# (B800h), at the page's offset that the BIOS data area keeps. Then INT 20h
# on DOS 1, which has no exit status, INT 21h AH=4Ch with status 1 on later
# versions. Only 8086 instructions here.
        .arch i8086
cpu_too_old:
        cld
        movw $BIOS_DATA_SEGMENT, %ax
        movw %ax, %es
        movw %es:BIOS_PAGE_START, %di
        movw $COLOUR_TEXT_SEGMENT, %ax
        cmpb $MONO_TEXT_MODE, %es:BIOS_VIDEO_MODE
        jne 8f
        movw $MONO_TEXT_SEGMENT, %ax
8:      movw %ax, %es
        movw $cpu_message, %si
        movw $cpu_message_end - cpu_message, %cx
        movb $TEXT_ATTRIBUTE, %ah
6:      lodsb
        stosw
        loop 6b
        movw $0x3000, %ax
        int $0x21
        cmpb $FIRST_DOS_WITH_EXIT_STATUS, %al
        jb 7f
        movw $0x4c01, %ax
        int $0x21
7:      int $0x20                       # CS is the PSP

cpu_message:
        .ascii "Requires an 80386 CPU or later"
cpu_message_end:
        .arch generic32

        .set FLAGS_TOP_BITS, 0xf000     # IOPL, NT and bit 15
        .set BIOS_DATA_SEGMENT, 0x40
        .set BIOS_VIDEO_MODE, 0x49
        .set BIOS_PAGE_START, 0x4e
        .set MONO_TEXT_MODE, 7
        .set MONO_TEXT_SEGMENT, 0xb000
        .set COLOUR_TEXT_SEGMENT, 0xb800
        .set TEXT_ATTRIBUTE, 0x07
        .set FIRST_DOS_WITH_EXIT_STATUS, 2

        .section .data.startup, "aw"
        .globl startup_dos_version, startup_memory_ok
startup_dos_version:
        .word 0                         # AL major, AH minor
startup_memory_ok:
        .byte 0

        .section .note.GNU-stack, "", @progbits
