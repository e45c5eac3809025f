/*
 * Parses the DOS command tail, copies far memory byte by byte and writes files through INT 21h.
 * The three file functions share one FileWriter: creation sets its `ok`, the first failure clears
 * it for good, later writes then do nothing, and closing returns it. A caller can therefore write
 * without checks and test only the result of file_close.
 */
#include "tests/dos/helpers/helper.h"

#include "platform/system.h"

namespace {

constexpr uint16_t kCommandTail = 0x80;

bool is_hex_digit(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Expects a character that is_hex_digit accepted. Setting bit 20h folds capitals onto small
// letters: 'B' (42h) becomes 'b' (62h) and gives 11.
uint8_t hex_value(uint8_t c) {
    if (c <= '9') return static_cast<uint8_t>(c - '0');
    return static_cast<uint8_t>((c | 0x20) - 'a' + 10);
}

}  // namespace

uint8_t command_numbers(uint16_t* numbers, uint8_t capacity) {
    uint16_t psp = program_segment();
    uint8_t length = far_load_byte(psp, kCommandTail);
    uint8_t count = 0;
    bool in_number = false;
    for (uint8_t i = 0; i < length; ++i) {
        uint8_t c = far_load_byte(psp, static_cast<uint16_t>(kCommandTail + 1 + i));
        if (!is_hex_digit(c)) {
            in_number = false;
            continue;
        }
        if (!in_number) {
            if (count == capacity) break;
            numbers[count++] = 0;
            in_number = true;
        }
        // A number longer than four digits keeps its last four: 12345 is stored as 2345h.
        numbers[count - 1] = static_cast<uint16_t>(numbers[count - 1] << 4 | hex_value(c));
    }
    return count;
}

void command_word(char* word, uint8_t capacity) {
    uint16_t psp = program_segment();
    uint8_t length = far_load_byte(psp, kCommandTail);
    uint8_t out = 0;
    // The `out + 1` keeps one byte free for the NUL, so a longer word is cut.
    for (uint8_t i = 0; i < length && out + 1 < capacity; ++i) {
        uint8_t c = far_load_byte(psp, static_cast<uint16_t>(kCommandTail + 1 + i));
        if (c == ' ' || c == '\t') {
            if (out > 0) break;
            continue;
        }
        if (c == '\r') break;
        word[out++] = static_cast<char>(c);
    }
    word[out] = '\0';
}

FileWriter file_create(const char* name) {
    Registers r{ax_of(0x3C, 0), 0, 0, near_offset(name)};
    bool failed = interrupt<0x21>(r);
    return FileWriter{r.ax, !failed};
}

void file_write(FileWriter& file, const void* bytes, uint16_t length) {
    if (!file.ok) return;
    Registers r{ax_of(0x40, 0), file.handle, length, near_offset(bytes)};
    // DOS reports a full disk as success with a smaller count in AX, so the count is compared too.
    if (interrupt<0x21>(r) || r.ax != length) file.ok = false;
}

bool file_close(FileWriter& file) {
    Registers r{ax_of(0x3E, 0), file.handle, 0, 0};
    if (interrupt<0x21>(r)) file.ok = false;
    return file.ok;
}

void far_copy(void* to, uint16_t segment, uint16_t offset, uint16_t length) {
    uint8_t* bytes = static_cast<uint8_t*>(to);
    for (uint16_t i = 0; i < length; ++i) bytes[i] = far_load_byte(segment, static_cast<uint16_t>(offset + i));
}

uint8_t bios_text_rows() {
    constexpr uint8_t kLeastRows = 25;
    uint8_t rows = static_cast<uint8_t>(far_load_byte(kBiosData, kBiosLastRow) + 1);
    return rows < kLeastRows ? kLeastRows : rows;
}

void helper_exit(uint8_t status) { dos_exit(status); }
