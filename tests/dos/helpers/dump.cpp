// DUMP.COM name: writes the state a program run left (see dump_format.h)
// into the file `name`. Ends with status 0, or 1 when the file could not be
// written.
#include "common/run_frame.h"
#include "platform/video.h"
#include "tests/dos/helpers/dump_format.h"
#include "tests/dos/helpers/helper.h"

namespace {

constexpr uint16_t kBufferHead = 0x1A;
constexpr uint16_t kBufferTail = 0x1C;
constexpr uint16_t kBufferStart = 0x80;  // the buffer's bounds, as offsets in the BIOS data
constexpr uint16_t kBufferEnd = 0x82;
constexpr uint8_t kPrinterVector = 0x17;

// The parts of the dump, written in the order of struct Dump. The text goes
// through a buffer a quarter of its size, which keeps DUMP.COM smaller than
// the programs it runs after (a test leaves it just enough memory).
DumpHeader header;
uint8_t text_part[kDumpTextBytes / 4];
uint8_t vectors[kDumpVectorBytes];
Recorder recorder_copy;
uint8_t palette[kDumpPaletteBytes];

void note_screen() {
    Registers mode{ax_of(0x0F, 0), 0, 0, 0};
    interrupt<0x10>(mode);
    header.mode = low_byte(mode.ax);
    header.columns = high_byte(mode.ax);
    header.page = high_byte(mode.bx);
    Registers cursor{ax_of(0x03, 0), ax_of(header.page, 0), 0, 0};
    interrupt<0x10>(cursor);
    header.cursor_row = high_byte(cursor.dx);
    header.cursor_column = low_byte(cursor.dx);
    header.cursor_shape = cursor.cx;
    header.text_segment = video_mode_segment(header.mode);
    header.page_offset = far_load_word(kBiosData, kBiosPageStart);
    header.rows = bios_text_rows();
}

uint16_t keys_waiting() {
    uint16_t head = far_load_word(kBiosData, kBufferHead);
    uint16_t tail = far_load_word(kBiosData, kBufferTail);
    uint16_t start = far_load_word(kBiosData, kBufferStart);
    uint16_t end = far_load_word(kBiosData, kBufferEnd);
    if (end <= start) return 0xFFFF;
    uint16_t size = static_cast<uint16_t>(end - start);
    return static_cast<uint16_t>(((tail - head + size) % size) / 2);
}

void note_recorder() {
    FarPointer printer = dos_get_vector(kPrinterVector);
    uint16_t at = far_load_word(printer.segment, static_cast<uint16_t>(printer.offset - kRecorderOffsetBeforeEntry));
    far_copy(&recorder_copy, printer.segment, at, sizeof recorder_copy);
    header.recorder_found = 1;
    for (uint8_t i = 0; i < sizeof kRecorderSignature; ++i) {
        if (recorder_copy.signature[i] != kRecorderSignature[i]) header.recorder_found = 0;
    }
}

void read_palette() {
    Registers r{ax_of(0x10, 0x09), 0, 0, near_offset(palette)};
    interrupt<0x10>(r);
}

}  // namespace

void program_entry() {
    char name[64];
    command_word(name, sizeof name);
    for (uint8_t i = 0; i < sizeof kDumpMagic; ++i) header.magic[i] = kDumpMagic[i];
    note_screen();
    header.keys_waiting = keys_waiting();
    far_copy(vectors, 0, 0, kDumpVectorBytes);
    note_recorder();
    read_palette();

    FileWriter file = file_create(name);
    file_write(file, &header, sizeof header);
    for (uint16_t part = 0; part < kDumpTextBytes; part += sizeof text_part) {
        far_copy(text_part, header.text_segment, static_cast<uint16_t>(header.page_offset + part), sizeof text_part);
        file_write(file, text_part, sizeof text_part);
    }
    file_write(file, vectors, sizeof vectors);
    file_write(file, &recorder_copy, sizeof recorder_copy);
    file_write(file, palette, sizeof palette);
    helper_exit(file_close(file) ? 0 : 1);
}
