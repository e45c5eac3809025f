/* A .COM image: one segment, loaded by DOS at offset 100h behind the PSP.
   Code, constants and initialised data are the file; .bss and the stack
   follow it in memory and are zeroed or set up by the start-up code. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.text.start))
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .init_array : {
        __init_array_start = .;
        KEEP(*(SORT(.init_array.*)))
        KEEP(*(.init_array .ctors))
        __init_array_end = .;
    }
    .data : { *(.data .data.*) }
    __image_end = .;

    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
    }
    /* The stacks come last. When the block DOS granted is too small, the
       start-up code leaves the stack where DOS put it and the program only
       shows its message; what it writes of .bss then lies close behind
       the image, not behind the interrupt stack as well. */
    .stack (NOLOAD) : {
        . = ALIGN(16);
        *(.stack.isr)
        . = ALIGN(16);
        __main_stack_bottom = .;
        . += 2048;
        __stack_top = .;
    }
    __memory_paragraphs = (__stack_top + 15) / 16;
    ASSERT(__stack_top <= 0xFFF0, "the program does not fit in one segment")
    /* The size the programs are kept within: 8 KiB of file each. */
    ASSERT(__image_end - 0x100 <= 8192, "the .COM file is larger than 8192 bytes")

    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}
