#include "platform/host/screen_view.h"

#include "platform/video.h"

namespace {

int min_of(int a, int b) { return a < b ? a : b; }

// The first of `shown` places out of `all` that ends with place `at`, or
// as near it as the edges allow.
int first_in_view(int at, int shown, int all) {
    int first = at - shown + 1;
    if (first > all - shown) first = all - shown;
    return first < 0 ? 0 : first;
}

}  // namespace

ScreenView screen_view(int room_rows, int room_columns, int width, int cursor_row, int cursor_column) {
    ScreenView view{};
    view.rows = min_of(kStandardRows, room_rows);
    view.columns = min_of(width, room_columns);
    if (view.rows <= 0 || view.columns <= 0) return ScreenView{0, 0, 0, 0};
    view.top = first_in_view(cursor_row, view.rows, kStandardRows);
    view.left = first_in_view(cursor_column, view.columns, width);
    return view;
}
