/*
 * Writes the device ID and state lines of a status report through the caller's writer, passing
 * each text with its length. The state line also yields the status returned, taken from the same
 * PrinterState as its words.
 */
#include "platform/host/status_report.h"

#include "platform/host/device_id.h"
#include "platform/printer.h"

#include <string.h>

namespace {

void write_part(const char* label, IdText part, StatusWriter write) {
    // A null start marks a part the ID lacks, and no line is written for it.
    if (part.start != nullptr) write(label, part.start, part.length);
}

}  // namespace

uint8_t status_report_device_state(DriverLines said, uint8_t lines, StatusWriter write) {
    if (said == DriverLines::not_said) {
        write(kStatusStateLabel, kStatusNotSaid, strlen(kStatusNotSaid));
        return kPrinterAccepted;
    }
    PrinterState state = printer_state_from_lines(lines);
    const char* words = printer_state_words(state);
    write(kStatusStateLabel, words, strlen(words));
    return printer_state_asked_status(state);
}

void status_report_device_id(const char* id, size_t length, StatusWriter write) {
    DeviceId parts = device_id_parse(id, length);
    write_part("maker", parts.maker, write);
    write_part("model", parts.model, write);
    write_part("command sets", parts.command_sets, write);
    // Without command sets nothing is known of ESC/P, so no line is written rather than a "no".
    if (parts.command_sets.start == nullptr) return;
    bool escp = device_id_escp(parts.command_sets) == EscpDialect::present;
    write("ESC/P", escp ? "yes" : "no", escp ? 3 : 2);
}
