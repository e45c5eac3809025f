/*
 * Sends bytes to a print queue through one handle shared by all the functions here. The handle is
 * non-null only from a successful spooler_open until the close, and spooler_write does not check
 * it, so the open must come first.
 */
#include "platform/windows/spooler.h"

namespace {

// The spooler's calls take their strings as writable.
wchar_t raw_datatype[] = L"RAW";
HANDLE printer = nullptr;

DWORD close_printer() {
    DWORD error = ClosePrinter(printer) ? 0 : GetLastError();
    printer = nullptr;
    return error;
}

}  // namespace

DWORD spooler_open(wchar_t* queue, wchar_t* document) {
    if (printer != nullptr) return 0;
    if (!OpenPrinterW(queue, &printer, nullptr)) {
        printer = nullptr;
        return GetLastError();
    }
    DOC_INFO_1W info{};
    info.pDocName = document;
    info.pOutputFile = nullptr;
    info.pDatatype = raw_datatype;
    if (StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info)) == 0) {
        // Read before close_printer, whose ClosePrinter call may replace the thread's last error.
        DWORD error = GetLastError();
        close_printer();
        return error;
    }
    return 0;
}

DWORD spooler_write(uint8_t character) {
    DWORD written = 0;
    if (!WritePrinter(printer, &character, 1, &written)) return GetLastError();
    return written == 1 ? 0 : ERROR_WRITE_FAULT;
}

DWORD spooler_finish() {
    if (printer == nullptr) return 0;
    DWORD error = EndDocPrinter(printer) ? 0 : GetLastError();
    DWORD closed = close_printer();
    // The handle is closed even when ending the document failed, and that earlier error wins.
    return error != 0 ? error : closed;
}
