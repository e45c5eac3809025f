// The file DUMP.COM writes after a program run, as the host driver reads
// it: the screen state and the keyboard buffer, the text memory from the
// start of the displayed page, the interrupt vector table, the printer
// recorder and the VGA palette, in this order and packed.
#pragma once

#include "platform/video.h"
#include "tests/dos/helpers/recorder.h"

#include <stdint.h>

constexpr char kDumpMagic[4] = {'D', 'U', 'M', 'P'};
// From the start of the displayed page: enough for the largest text screens
// of the SVGA BIOSes, 132 columns of 60 rows.
constexpr uint16_t kDumpTextBytes = 0x4000;
constexpr uint16_t kDumpVectorBytes = 1024;
constexpr uint8_t kDumpPaletteBytes = 17;

struct DumpHeader {
    char magic[4];
    uint8_t mode;           // INT 10h AH=0Fh: AL
    uint8_t columns;        // AH
    uint8_t page;           // BH
    uint8_t cursor_row;     // INT 10h AH=03h on that page: DH
    uint8_t cursor_column;  // DL
    uint16_t cursor_shape;  // CX
    uint16_t text_segment;  // B000h in mode 7, else B800h
    uint16_t page_offset;   // BIOS data 0040:004Eh
    uint16_t keys_waiting;  // keystrokes in the BIOS keyboard buffer
    uint8_t recorder_found;
    uint8_t rows;           // bios_text_rows()
} __attribute__((packed));

struct Dump {
    DumpHeader header;
    uint8_t text[kDumpTextBytes];
    uint8_t vectors[kDumpVectorBytes];
    Recorder recorder;
    uint8_t palette[kDumpPaletteBytes];  // INT 10h AX=1009h
} __attribute__((packed));
