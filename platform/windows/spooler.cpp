#include "platform/windows/spooler.h"

namespace {

// The spooler's calls take their strings as writable.
std::wstring queue_name;
std::wstring document_name;
std::wstring raw_datatype;
HANDLE printer = nullptr;

DWORD close_printer() {
    DWORD error = ClosePrinter(printer) ? 0 : GetLastError();
    printer = nullptr;
    return error;
}

}  // namespace

DWORD spooler_open(const std::wstring& queue, const std::wstring& document) {
    if (printer != nullptr) return 0;
    queue_name = queue;
    document_name = document;
    raw_datatype = L"RAW";
    if (!OpenPrinterW(&queue_name[0], &printer, nullptr)) {
        printer = nullptr;
        return GetLastError();
    }
    DOC_INFO_1W info{};
    info.pDocName = &document_name[0];
    info.pOutputFile = nullptr;
    info.pDatatype = &raw_datatype[0];
    if (StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info)) == 0) {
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
    return error != 0 ? error : closed;
}
