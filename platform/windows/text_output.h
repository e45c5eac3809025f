// Text for standard output or error, in UTF-8, gathered in a fixed buffer
// that is written out whenever it is full and at the end: as wide text when
// the handle is the console, as UTF-8 bytes to a file or pipe, where each
// line ends in CR LF as Windows text files do. The help
// and every line fit in one buffer and go out in one write, unless a name
// or an argument in them is very long. It calls nothing of the platform but
// the conversions.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

constexpr size_t kTextOutputBytes = 4096;

struct TextOutput {
    HANDLE handle;
    bool console;
    // The system's error at the first part of the text that did not go
    // out, 0 while all has: after it, the rest is dropped.
    DWORD error;
    size_t used;
    char bytes[kTextOutputBytes];
};

// Starts a text for `handle`.
void text_output_begin(TextOutput& output, HANDLE handle);

// Adds UTF-8 text: NUL-terminated, or `length` bytes of it.
void text_output_put(TextOutput& output, const char* text);
void text_output_put_bytes(TextOutput& output, const char* text, size_t length);

// Adds `length` units of UTF-16 text, converted to UTF-8.
void text_output_put_wide(TextOutput& output, const wchar_t* text, size_t length);

// Adds `number` in decimal.
void text_output_put_number(TextOutput& output, uint32_t number);

// Writes what is left. False when not all of the text went out; `error`
// then says why.
bool text_output_end(TextOutput& output);
