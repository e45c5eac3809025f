// A terminal emulator (libvterm) that test bytes are fed into, read back as
// rows of text, the cursor and its visibility.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <string>

// How a cell is drawn: its colours as palette indexes, or kDefaultColour
// for the terminal's own, and whether it is bold.
struct CellLook {
    int foreground;
    int background;
    bool bold;
};

constexpr int kDefaultColour = -1;
constexpr int kRgbColour = -2;  // a colour given as red, green and blue

class VtermScreen {
public:
    VtermScreen(int rows, int columns);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void feed(const char* bytes, size_t length);
    void feed(const std::string& bytes) { feed(bytes.data(), bytes.size()); }
    void resize(int rows, int columns);
    // Forgets everything shown, as a new terminal would be.
    void wipe();

    // Row `row` (from 1) as UTF-8, trailing blanks cut.
    std::string row(int row) const;
    // Every row, trailing blanks cut, trailing empty rows dropped, "\n" between.
    std::string text() const;
    uint32_t code_point(int row, int column) const;  // from 0
    CellLook look(int row, int column) const;        // from 0
    int cursor_row() const;     // from 0
    int cursor_column() const;  // from 0
    bool cursor_visible() const { return cursor_visible_; }
    bool alternate_screen_used() const { return alternate_screen_used_; }
    int bells() const { return bells_; }

private:
    static int on_property(VTermProp property, VTermValue* value, void* user);
    static int on_bell(void* user);

    VTerm* vterm_;
    VTermScreen* screen_;
    int rows_;
    int columns_;
    bool cursor_visible_ = true;
    bool alternate_screen_used_ = false;
    int bells_ = 0;
    VTermScreenCallbacks callbacks_{};
};

std::string utf8_of(uint32_t code_point);
