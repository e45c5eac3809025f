# The start of a .COM program. DOS loads the image at offset 100h of one
# segment, with CS = DS = ES = SS at the PSP and SP near the top of the
# memory block it granted, and jumps to the first byte.
#
#  1. Ask DOS for its version (INT 21h AH=30h; DOS 1 answers 0).
#  2. Check the granted block against what the program needs: the block
#     ends at the segment in PSP offset 2, the program needs everything up
#     to the top of its stack. This comes before the stack is touched.
#  3. If it fits: move ESP, the whole register with its upper half zero, to
#     the program's stack, zero .bss (DOS does not) and, on DOS 2 and
#     later, shrink the block to the program's size (INT 21h AH=4Ah).
#     If it does not fit, stay on the stack DOS gave: the program then only
#     shows its start-up message, which needs neither .bss nor more stack.
#  4. Run the static constructors, then program_entry(), which ends the
#     process through INT 21h AH=4Ch and never comes back.

        .code16
        .section .text.start, "ax"
        .globl _start
_start:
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

1:      movzwl %sp, %esp

3:      movw $__init_array_start, %si
4:      cmpw $__init_array_end, %si
        jae 5f
        calll *(%si)
        addw $4, %si
        jmp 4b

5:      calll _Z13program_entryv
        movw $0x4c00, %ax               # not reached: program_entry ends the process
        int $0x21

        .section .data.startup, "aw"
        .globl startup_dos_version, startup_memory_ok
startup_dos_version:
        .word 0                         # AL major, AH minor
startup_memory_ok:
        .byte 0

        .section .note.GNU-stack, "", @progbits
