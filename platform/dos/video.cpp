// The video BIOS (INT 10h), its data area, the text memory and the
// adapter's ports. Cells go straight into text memory; the BIOS is asked
// only for the mode, the cursor and the adapter, and its data area for the
// layout of the screen.
#include "platform/video.h"

#include "platform/dos/pc.h"
#include "platform/dos/screen.h"

namespace {

// INT 10h AX=1A00h answers AL=1Ah and the active display's code in BL
// where the BIOS knows the call (VGA and MCGA BIOSes).
constexpr uint8_t kDisplayCombinationKnown = 0x1A;
enum DisplayCode : uint8_t {
    kDisplayMda = 0x01,
    kDisplayCga = 0x02,
    kDisplayEgaColour = 0x04,
    kDisplayEgaMono = 0x05,
    kDisplayVgaMono = 0x07,
    kDisplayVgaColour = 0x08,
    kDisplayMcgaDigital = 0x0A,
    kDisplayMcgaMono = 0x0B,
    kDisplayMcgaColour = 0x0C,
};
// INT 10h AH=12h BL=10h leaves BL at 10h where there is no EGA.
constexpr uint8_t kEgaInformation = 0x10;

// The palettes the EGA and VGA BIOS load with a mode: the sixteen colours
// and the overscan register, for the colour text modes and for mode 7.
constexpr uint8_t kColourPalette[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                        0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};
constexpr uint8_t kMonoPalette[17] = {0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x10,
                                      0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x00};

// What the BIOS data area keeps of the screen.
constexpr uint16_t kBiosMode = 0x49;       // the mode
constexpr uint16_t kBiosColumns = 0x4A;    // columns of the mode
constexpr uint16_t kBiosPageStart = 0x4E;  // offset of the displayed page
constexpr uint16_t kBiosCrtcPort = 0x63;   // the adapter's CRT controller
constexpr uint16_t kBiosLastRow = 0x84;    // rows minus one, EGA and later
constexpr uint16_t kMonoCrtcPort = 0x3B4;

// Modes up to 13h are those of the IBM adapters, whose text modes are 0 to
// 3 and 7. Above it an SVGA BIOS has text and graphics modes both; the
// VGA's graphics controller says which is shown.
constexpr uint8_t kLastIbmMode = 0x13;
constexpr uint16_t kGraphicsIndexPort = 0x3CE;
constexpr uint16_t kGraphicsDataPort = 0x3CF;
constexpr uint8_t kGraphicsMiscellaneous = 0x06;
constexpr uint8_t kGraphicsShown = 0x01;  // set: the display draws graphics

constexpr uint16_t kColourStatusPort = 0x3DA;
constexpr uint8_t kHorizontalRetrace = 0x01;
// Far more port reads than a scan line lasts, even inside the vertical
// retrace; a bit that stays put this long never changes.
constexpr uint16_t kRetraceReadLimit = 0x4000;

bool retrace_seen_changing = true;

// The graphics controller's miscellaneous register, its index register
// given back as found.
bool graphics_controller_shows_graphics() {
    uint8_t index = port_in(kGraphicsIndexPort);
    port_out(kGraphicsIndexPort, kGraphicsMiscellaneous);
    uint8_t miscellaneous = port_in(kGraphicsDataPort);
    port_out(kGraphicsIndexPort, index);
    return (miscellaneous & kGraphicsShown) != 0;
}

bool is_text_mode(uint8_t mode) {
    if (video_mode_is_standard_text(mode)) return true;
    return mode > kLastIbmMode && !graphics_controller_shows_graphics();
}

bool wait_for_retrace_bit(uint8_t wanted) {
    for (uint16_t reads = 0; reads < kRetraceReadLimit; ++reads) {
        if ((port_in(kColourStatusPort) & kHorizontalRetrace) == wanted) return true;
    }
    return false;
}

}  // namespace

// INT 10h AH=0Fh: AL the mode, AH the columns, BH the displayed page.
VideoMode video_get_mode() {
    Registers r{ax_of(0x0F, 0), 0, 0, 0};
    interrupt<0x10>(r);
    return VideoMode{low_byte(r.ax), high_byte(r.ax), high_byte(r.bx)};
}

// INT 10h AH=00h.
void video_set_mode(uint8_t mode) {
    Registers r{ax_of(0x00, mode), 0, 0, 0};
    interrupt<0x10>(r);
}

// A monochrome adapter drives its CRT controller at 3B4h.
uint8_t video_text_mode(uint8_t mode) {
    if (is_text_mode(mode)) return mode;
    return far_load_word(kBiosDataSegment, kBiosCrtcPort) == kMonoCrtcPort ? kModeText80Mono : kModeText80Colour;
}

// Also run with .bss as DOS left it (a failed start-up check): it reads
// none. The mode is the one the BIOS data area keeps, as INT 10h AH=0Fh
// gives it.
void video_show_text_mode() {
    uint8_t mode = far_load_byte(kBiosDataSegment, kBiosMode);
    uint8_t text_mode = video_text_mode(mode);
    if (text_mode != mode) video_set_mode(text_mode);
}

// The BIOS data area's columns and page start; its rows from the EGA on. A
// count below 25 is one the BIOS never set (or one past what the byte
// holds), as no BIOS text mode has fewer rows.
TextScreen video_text_screen(VideoMode, DisplayClass display) {
    uint8_t rows = kStandardRows;
    if (display != DisplayClass::mda && display != DisplayClass::cga) {
        rows = static_cast<uint8_t>(far_load_byte(kBiosDataSegment, kBiosLastRow) + 1);
        if (rows < kStandardRows) rows = kStandardRows;
    }
    return TextScreen{rows, far_load_byte(kBiosDataSegment, kBiosColumns),
                      far_load_word(kBiosDataSegment, kBiosPageStart)};
}

// INT 10h AH=03h, BH the page: DH row, DL column, CX the shape.
CursorState video_get_cursor(uint8_t page) {
    Registers r{ax_of(0x03, 0), ax_of(page, 0), 0, 0};
    interrupt<0x10>(r);
    return CursorState{high_byte(r.dx), low_byte(r.dx), r.cx};
}

// INT 10h AH=01h, CX the shape.
void video_set_cursor_shape(uint16_t shape) {
    Registers r{ax_of(0x01, 0), 0, shape, 0};
    interrupt<0x10>(r);
}

// INT 10h AH=02h, BH the page, DH row, DL column.
void video_set_cursor_position(uint8_t page, uint8_t row, uint8_t column) {
    Registers r{ax_of(0x02, 0), ax_of(page, 0), 0, ax_of(row, column)};
    interrupt<0x10>(r);
}

// INT 10h AX=1A00h where the BIOS knows it, else INT 10h AH=12h BL=10h for
// an EGA; with neither, the mode tells a monochrome adapter from a CGA.
DisplayClass video_display_class() {
    Registers combination{ax_of(0x1A, 0x00), 0, 0, 0};
    interrupt<0x10>(combination);
    if (low_byte(combination.ax) == kDisplayCombinationKnown) {
        switch (low_byte(combination.bx)) {
        case kDisplayMda: return DisplayClass::mda;
        case kDisplayCga: return DisplayClass::cga;
        case kDisplayEgaColour:
        case kDisplayEgaMono: return DisplayClass::ega;
        case kDisplayVgaMono:
        case kDisplayVgaColour: return DisplayClass::vga;
        case kDisplayMcgaDigital:
        case kDisplayMcgaMono:
        case kDisplayMcgaColour: return DisplayClass::mcga;
        default: break;
        }
    }
    Registers ega{ax_of(0x12, 0), kEgaInformation, 0, 0};
    interrupt<0x10>(ega);
    if (low_byte(ega.bx) != kEgaInformation) return DisplayClass::ega;
    return video_get_mode().mode == kModeText80Mono ? DisplayClass::mda : DisplayClass::cga;
}

// INT 10h AX=1002h, ES:DX the seventeen palette registers; the table is
// the one the BIOS loads with the current mode.
void video_set_default_palette() {
    const uint8_t* palette = video_get_mode().mode == kModeText80Mono ? kMonoPalette : kColourPalette;
    Registers r{ax_of(0x10, 0x02), 0, 0, near_offset(palette)};
    interrupt<0x10>(r);
}

void video_store_cell(uint16_t segment, uint16_t offset, uint8_t character, uint8_t attribute) {
    far_store_word(segment, offset, ax_of(attribute, character));
}

// One block store (REP STOSW, AL the character, AH the attribute).
void video_fill_cells(uint16_t segment, uint16_t offset, uint16_t cells, uint8_t character, uint8_t attribute) {
    uint16_t cell = ax_of(attribute, character);
    asm volatile(
        "pushw %%es\n\t"
        "movw %w3, %%es\n\t"
        "cld\n\t"
        "rep stosw\n\t"
        "popw %%es"
        : "+D"(offset), "+c"(cells)
        : "a"(cell), "r"(segment)
        : "memory");
}

// One block move, first cell first, which is right for a move to a lower offset.
void video_move_cells(uint16_t segment, uint16_t to, uint16_t from, uint16_t cells) {
    asm volatile(
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "movw %w3, %%ds\n\t"
        "movw %w3, %%es\n\t"
        "cld\n\t"
        "rep movsw\n\t"
        "popw %%es\n\t"
        "popw %%ds"
        : "+S"(from), "+D"(to), "+c"(cells)
        : "r"(segment)
        : "memory");
}

// Port 3DAh: bit 0 seen clear, then set. Once the bit has been found not
// to change at all, the display has no retrace to wait for.
void video_wait_retrace() {
    if (!retrace_seen_changing) return;
    retrace_seen_changing = wait_for_retrace_bit(0) && wait_for_retrace_bit(kHorizontalRetrace);
}

void video_sync() {}
