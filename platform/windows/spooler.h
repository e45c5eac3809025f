// A Windows printer queue as printer port 1: the bytes of a run go to the
// queue as one RAW document, which the spooler hands to the printer
// unchanged, past its driver. The job is queued when the document ends, so
// the port ends it at every end of the run, and the bytes already handed
// over are printed even after an error, a break or a close.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <stdint.h>

// OpenPrinterW `queue`, StartDocPrinterW with datatype RAW and the name
// `document`. The spooler's calls take their strings as writable, so the
// two are the caller's own, NUL-terminated. 0, or the Windows error of the
// call that failed (nothing is left open then).
DWORD spooler_open(wchar_t* queue, wchar_t* document);

// WritePrinter of one byte: 0 once the spooler has it, or the Windows error.
// A byte the spooler did not count as written is refused with
// ERROR_WRITE_FAULT.
DWORD spooler_write(uint8_t character);

// EndDocPrinter and ClosePrinter: 0, or the Windows error of the first that
// failed. Does nothing when no document is open, so it is safe to call twice.
DWORD spooler_finish();
