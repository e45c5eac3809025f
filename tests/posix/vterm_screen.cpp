/*
 * Turns the bytes a program writes into a screen that tests can read. Bytes go through feed into
 * libvterm, which keeps the cells and calls back for the bell and for property changes; the two
 * callbacks store those in members, because the cells do not show them. Readers ask libvterm
 * afresh: code_point reads a cell, row joins cells into UTF-8, and text joins rows.
 */
#include "vterm_screen.h"

#include "tests/expected.h"

#include <vector>

// The range picks the length, and the bytes after the lead byte take six bits apiece: 2500h gives
// E2 94 80.
std::string utf8_of(uint32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The callbacks go in before the reset, so that properties it sets reach on_property too. libvterm
// keeps both pointers, so callbacks_ is a member and the object must stay at its address.
VtermScreen::VtermScreen(int rows, int columns) : rows_(rows), columns_(columns) {
    vterm_ = vterm_new(rows, columns);
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    callbacks_.settermprop = &VtermScreen::on_property;
    callbacks_.bell = &VtermScreen::on_bell;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(vterm_); }

// The cursor's flag follows every change, but the alternate screen's flag stays set after the
// program leaves that screen.
int VtermScreen::on_property(VTermProp property, VTermValue* value, void* user) {
    auto* self = static_cast<VtermScreen*>(user);
    if (property == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean != 0;
    if (property == VTERM_PROP_ALTSCREEN && value->boolean) self->alternate_screen_used_ = true;
    return 1;
}

int VtermScreen::on_bell(void* user) {
    ++static_cast<VtermScreen*>(user)->bells_;
    return 1;
}

void VtermScreen::feed(const char* bytes, size_t length) { vterm_input_write(vterm_, bytes, length); }

void VtermScreen::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vterm_, rows, columns);
}

// The alternate screen's flag and the bell count outlive a wipe.
void VtermScreen::wipe() {
    vterm_screen_reset(screen_, 1);
    cursor_visible_ = true;
}

uint32_t VtermScreen::code_point(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return cell.chars[0] == 0 ? ' ' : cell.chars[0];
}

namespace {

// The default flag goes first: a default colour carries a value too and would pass for a palette
// or RGB one.
int colour_index(const VTermColor& colour, bool default_colour) {
    if (default_colour) return kDefaultColour;
    return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : kRgbColour;
}

}  // namespace

CellLook VtermScreen::look(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return CellLook{colour_index(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)),
                    colour_index(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)), cell.attrs.bold != 0};
}

// Rows count from 1 here but from 0 in code_point.
std::string VtermScreen::row(int row) const {
    std::string text;
    std::vector<uint32_t> points;
    for (int column = 0; column < columns_; ++column) points.push_back(code_point(row - 1, column));
    while (!points.empty() && points.back() == ' ') points.pop_back();
    for (uint32_t c : points) text += utf8_of(c);
    return text;
}

std::string VtermScreen::text() const {
    std::vector<std::string> rows;
    for (int r = 1; r <= rows_; ++r) rows.push_back(row(r));
    return screen_text(rows);
}

int VtermScreen::cursor_row() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return position.row;
}

int VtermScreen::cursor_column() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return position.col;
}
