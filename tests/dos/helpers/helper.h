// What the test helper programs share: the command tail as hexadecimal
// numbers, files written through DOS, and the end of the helper.
#pragma once

#include "platform/dos/pc.h"

#include <stdint.h>

// The numbers of the command tail (PSP offset 80h), hexadecimal, separated
// by blanks; returns how many were found, at most `capacity`.
uint8_t command_numbers(uint16_t* numbers, uint8_t capacity);

// The first word of the command tail, as a NUL-terminated name.
void command_word(char* word, uint8_t capacity);

// INT 21h AH=3Ch, AH=40h, AH=3Eh: the file `name` created anew with the
// given bytes; false when DOS refuses any step.
struct FileWriter {
    uint16_t handle;
    bool ok;
};
FileWriter file_create(const char* name);
void file_write(FileWriter& file, const void* bytes, uint16_t length);
bool file_close(FileWriter& file);

// Copies `length` bytes of far memory into the program's own.
void far_copy(void* to, uint16_t segment, uint16_t offset, uint16_t length);

// The BIOS data area (segment 0040h).
constexpr uint16_t kBiosData = 0x0040;
constexpr uint16_t kBiosPageStart = 0x4E;  // offset of the displayed page
constexpr uint16_t kBiosLastRow = 0x84;    // rows minus one, EGA and later

// The rows of the text screen: 0040:0084 plus one, or 25 where the BIOS
// keeps less there (before the EGA it keeps nothing).
uint8_t bios_text_rows();

// INT 21h AH=4Ch.
[[noreturn]] void helper_exit(uint8_t status);
