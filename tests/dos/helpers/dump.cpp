// DUMP.COM name: writes the state a program run left (see dump_format.h)
// into the file `name`. Ends with status 0, or 1 when the file could not be
// written.
#include "common/run_frame.h"
#include "platform/video.h"
#include "tests/dos/helpers/dump_format.h"
#include "tests/dos/helpers/helper.h"

namespace {

constexpr uint16_t kBiosData = 0x0040;
constexpr uint16_t kPageStart = 0x4E;
constexpr uint16_t kBufferHead = 0x1A;
constexpr uint16_t kBufferTail = 0x1C;
constexpr uint16_t kBufferStart = 0x80;  // the buffer's bounds, as offsets in the BIOS data
constexpr uint16_t kBufferEnd = 0x82;
constexpr uint8_t kPrinterVector = 0x17;

Dump dump;

void note_screen(DumpHeader& header) {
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
    header.page_offset = far_load_word(kBiosData, kPageStart);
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

void note_recorder(Dump& out) {
    FarPointer printer = dos_get_vector(kPrinterVector);
    uint16_t at = far_load_word(printer.segment, static_cast<uint16_t>(printer.offset - kRecorderOffsetBeforeEntry));
    far_copy(&out.recorder, printer.segment, at, sizeof out.recorder);
    out.header.recorder_found = 1;
    for (uint8_t i = 0; i < sizeof kRecorderSignature; ++i) {
        if (out.recorder.signature[i] != kRecorderSignature[i]) out.header.recorder_found = 0;
    }
}

void read_palette(uint8_t* palette) {
    Registers r{ax_of(0x10, 0x09), 0, 0, near_offset(palette)};
    interrupt<0x10>(r);
}

}  // namespace

void program_entry() {
    char name[64];
    command_word(name, sizeof name);
    for (uint8_t i = 0; i < sizeof kDumpMagic; ++i) dump.header.magic[i] = kDumpMagic[i];
    note_screen(dump.header);
    dump.header.keys_waiting = keys_waiting();
    far_copy(dump.text, dump.header.text_segment, dump.header.page_offset, kDumpTextBytes);
    far_copy(dump.vectors, 0, 0, kDumpVectorBytes);
    note_recorder(dump);
    read_palette(dump.palette);

    FileWriter file = file_create(name);
    file_write(file, &dump, sizeof dump);
    helper_exit(file_close(file) ? 0 : 1);
}
