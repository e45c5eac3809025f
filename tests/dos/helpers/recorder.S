# The resident part of PRNLOG.COM: INT 17h answered from the recorder's
# script, INT 21h and INT 20h watched for the end of a process. Runs on the
# caller's stack and touches only what it saves.

        .code16
        .text

        .set OFFERED, 8
        .set BYTES, 10
        .set CAPACITY, 64
        .set OTHER_CALLS, BYTES + CAPACITY
        .set FAIL_AT, OTHER_CALLS + 1
        .set FAIL_STATUS, FAIL_AT + 1
        .set RAISE_AT, FAIL_STATUS + 1
        .set RAISE_VECTOR, RAISE_AT + 1
        .set RAISE_RETURNED, RAISE_VECTOR + 1
        .set RAISE_ANSWER, RAISE_RETURNED + 1
        .set EXIT_SEEN, RAISE_ANSWER + 1
        .set EXIT_STATUS, EXIT_SEEN + 1
        .set RAISE_AH, EXIT_STATUS + 1
        .set CRITICAL_ERROR, 0x24
        .set ANSWER_ABORT, 2
        .set NOT_BUSY, 0x80                     # the printer status bits of INT 17h
        .set SELECTED, 0x10
        .set ACCEPTED, NOT_BUSY | SELECTED      # a byte taken
        .set MARKER, 0xFE
        .set BUSY, 0xFD
        .set BUSY_TICKS, 91                     # five seconds of BIOS ticks

# The word before the entry holds the recorder's offset, so that DUMP.COM
# finds it from the INT 17h vector.
        .word recorder
        .globl recorder_printer_entry
recorder_printer_entry:
        pushw %ds
        pushw %bx
        pushw %cs
        popw %ds
        movw $recorder, %bx
        testb %ah, %ah
        jnz 1f
        testw %dx, %dx
        jz 2f
1:      incb OTHER_CALLS(%bx)
        movb $ACCEPTED, %ah
        jmp 9f

2:      pushw %si
        movw OFFERED(%bx), %si
        cmpw $CAPACITY, %si
        jae 3f
        movb %al, BYTES(%bx,%si)
3:      incw %si
        movw %si, OFFERED(%bx)
        movb $ACCEPTED, %ah
        movw %si, %bx                   # the byte's number, from 1
        movw $recorder, %si
        cmpb FAIL_AT(%si), %bl
        jne 4f
        cmpb $0, FAIL_AT(%si)
        je 4f
        movb FAIL_STATUS(%si), %ah
4:      cmpb RAISE_AT(%si), %bl
        jne 8f
        cmpb $0, RAISE_AT(%si)
        je 8f
        call raise
8:      popw %si
9:      popw %bx
        popw %ds
        iret

# Raises the scripted interrupt with AH (the answer) kept; SI is the
# recorder. INT 24h gets DI = 2 (drive not ready) and the scripted AH, as
# DOS would give; an Abort answer ends the process as DOS does, through
# INT 21h AH=4Ch, which returns to the terminate address in the PSP.
raise:
        pushw %ax
        pushw %di
        movb RAISE_VECTOR(%si), %al
        cmpb $MARKER, %al
        je 6f
        cmpb $BUSY, %al
        je 8f
        movb %al, 5f + 1                # the vector into the INT below
        movw $2, %di
        movb RAISE_AH(%si), %ah
        jmp 5f                          # and the prefetched old one out
5:      int $0
        cmpb $CRITICAL_ERROR, RAISE_VECTOR(%si)
        jne 7f
        cmpb $ANSWER_ABORT, %al
        jne 7f
        movb $0x4c, %ah
        int $0x21
6:      call write_marker
        jmp 7f
8:      call write_marker
        call wait_for_key
7:      movw $recorder, %si
        movb $1, RAISE_RETURNED(%si)
        movb %al, RAISE_ANSWER(%si)
        popw %di
        popw %ax
        ret

# Creates the file READY.FLG through DOS (the program that called INT 17h
# is not inside DOS), which tells the host that the run has got this far.
write_marker:
        pushw %bx
        pushw %cx
        pushw %dx
        movb $0x3c, %ah
        xorw %cx, %cx
        movw $marker_name, %dx
        int $0x21
        jc 1f
        movw %ax, %bx
        movb $0x3e, %ah
        int $0x21
1:      xorb %al, %al
        popw %dx
        popw %cx
        popw %bx
        ret
marker_name:
        .asciz "READY.FLG"

# A busy printer: holds the byte, interrupts on, until a key is in the BIOS
# keyboard buffer or five seconds have passed.
wait_for_key:
        pushw %es
        pushw %bx
        pushw %cx
        pushw %dx
        movw $0x40, %bx
        movw %bx, %es
        movw %es:0x6C, %dx
        sti
1:      movw %es:0x1A, %bx
        cmpw %es:0x1C, %bx
        jne 2f
        movw %es:0x6C, %cx
        subw %dx, %cx
        cmpw $BUSY_TICKS, %cx
        jae 2f
        hlt
        jmp 1b
2:      cli
        xorb %al, %al
        popw %dx
        popw %cx
        popw %bx
        popw %es
        ret

        .globl recorder_dos_entry
recorder_dos_entry:
        pushfw
        cmpb $0x4c, %ah
        jne 1f
        movb $1, %cs:recorder + EXIT_SEEN
        movb %al, %cs:recorder + EXIT_STATUS
1:      popfw
        ljmp *%cs:recorder_dos_chain

        .globl recorder_end_entry
recorder_end_entry:
        movb $2, %cs:recorder + EXIT_SEEN
        ljmp *%cs:recorder_end_chain

        .section .note.GNU-stack, "", @progbits
