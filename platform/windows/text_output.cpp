#include "platform/windows/text_output.h"

#include "platform/windows/unicode.h"

#include <string.h>

namespace {

constexpr uint8_t kContinuationMask = 0xC0;
constexpr uint8_t kContinuation = 0x80;
constexpr size_t kLongestSequence = 4;
constexpr uint32_t kDecimalBase = 10;
constexpr size_t kMostDecimalDigits = 10;  // of a 32-bit number
constexpr char kFileLineEnd[] = "\r\n";

bool usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// The bytes a UTF-8 sequence takes, from its first byte.
size_t sequence_length(uint8_t first) {
    if (first < 0xC0) return 1;
    if (first < 0xE0) return 2;
    if (first < 0xF0) return 3;
    return kLongestSequence;
}

// How many of the first `used` bytes end with a whole UTF-8 sequence: a
// sequence cut by the end of the buffer waits for the rest of it, so that
// the console gets every character whole.
size_t whole_characters(const char* bytes, size_t used) {
    for (size_t back = 1; back < kLongestSequence && back <= used; ++back) {
        uint8_t byte = static_cast<uint8_t>(bytes[used - back]);
        if ((byte & kContinuationMask) == kContinuation) continue;
        return sequence_length(byte) > back ? used - back : used;
    }
    return used;
}

// The error of a call that failed; a write that took less than it was
// given and said nothing is a write fault.
DWORD write_error(BOOL succeeded) {
    DWORD error = succeeded ? 0 : GetLastError();
    return error != 0 ? error : ERROR_WRITE_FAULT;
}

DWORD write_console(HANDLE handle, const char* bytes, size_t count) {
    wchar_t wide[kTextOutputBytes];
    size_t units = unicode_wide_from_utf8(bytes, count, wide, kTextOutputBytes);
    DWORD written = 0;
    BOOL succeeded = WriteConsoleW(handle, wide, static_cast<DWORD>(units), &written, nullptr);
    return succeeded && written == units ? 0 : write_error(succeeded);
}

DWORD write_file(HANDLE handle, const char* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        DWORD written = 0;
        BOOL succeeded = WriteFile(handle, bytes + done, static_cast<DWORD>(count - done), &written, nullptr);
        if (!succeeded || written == 0) return write_error(succeeded);
        done += written;
    }
    return 0;
}

// Writes the first `count` bytes and keeps the rest for the next write.
void write_out(TextOutput& output, size_t count) {
    if (output.error == 0) {
        output.error = output.console ? write_console(output.handle, output.bytes, count)
                                      : write_file(output.handle, output.bytes, count);
    }
    memmove(output.bytes, output.bytes + count, output.used - count);
    output.used -= count;
}

// Adds the bytes as they are.
void append(TextOutput& output, const char* text, size_t length) {
    while (length > 0) {
        if (output.used == kTextOutputBytes) write_out(output, whole_characters(output.bytes, output.used));
        size_t room = kTextOutputBytes - output.used;
        size_t taken = length < room ? length : room;
        memcpy(output.bytes + output.used, text, taken);
        output.used += taken;
        text += taken;
        length -= taken;
    }
}

}  // namespace

void text_output_begin(TextOutput& output, HANDLE handle) {
    DWORD mode;
    output.handle = handle;
    output.error = usable(handle) ? 0 : ERROR_INVALID_HANDLE;
    output.console = output.error == 0 && GetConsoleMode(handle, &mode) != 0;
    output.used = 0;
}

void text_output_put(TextOutput& output, const char* text) { text_output_put_bytes(output, text, strlen(text)); }

// A text file on Windows ends its lines in CR LF; the console takes LF.
void text_output_put_bytes(TextOutput& output, const char* text, size_t length) {
    if (output.console) {
        append(output, text, length);
        return;
    }
    while (length > 0) {
        const char* line_end = static_cast<const char*>(memchr(text, '\n', length));
        size_t line = line_end != nullptr ? static_cast<size_t>(line_end - text) : length;
        append(output, text, line);
        if (line_end == nullptr) return;
        append(output, kFileLineEnd, sizeof kFileLineEnd - 1);
        text += line + 1;
        length -= line + 1;
    }
}

void text_output_put_wide(TextOutput& output, const wchar_t* text, size_t length) {
    while (length > 0) {
        char chunk[kUtf8ChunkBytes];
        size_t taken = 0;
        size_t bytes = unicode_utf8_chunk(text, length, chunk, &taken);
        text_output_put_bytes(output, chunk, bytes);
        text += taken;
        length -= taken;
    }
}

void text_output_put_number(TextOutput& output, uint32_t number) {
    char digits[kMostDecimalDigits];
    size_t start = kMostDecimalDigits;
    do {
        digits[--start] = static_cast<char>('0' + number % kDecimalBase);
        number /= kDecimalBase;
    } while (number != 0);
    text_output_put_bytes(output, digits + start, kMostDecimalDigits - start);
}

bool text_output_end(TextOutput& output) {
    if (output.used > 0) write_out(output, output.used);
    return output.error == 0;
}
