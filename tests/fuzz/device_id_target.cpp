// Fuzz target: a printer's IEEE 1284 device ID, as a printer or its driver
// gives it, and the lines --status makes of it.
//
// Input bytes: the ID itself, any bytes, NUL included.
//
// Checked: every part found lies within the ID, holds no ';' (the end of a
// pair) and no blank at either end; an ESC/P dialect is found only in
// command sets that were found; and the lines of --status are the parts
// found, in order, each within the ID, with the ESC/P line only after
// command sets.
#include "platform/host/device_id.h"
#include "platform/host/status_report.h"
#include "tests/fuzz/fuzz_check.h"

#include <cstring>
#include <string>

namespace {

const char* id_start;
size_t id_length;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void check_part(IdText part) {
    if (part.start == nullptr) return;
    FUZZ_CHECK(part.start >= id_start && part.start + part.length <= id_start + id_length, "a part lies within the ID");
    FUZZ_CHECK(std::memchr(part.start, ';', part.length) == nullptr, "a part holds no end of a pair");
    if (part.length == 0) return;
    FUZZ_CHECK(!blank(part.start[0]) && !blank(part.start[part.length - 1]), "a part has no blank at its ends");
}

std::string labels;

void collect(const char* label, const char* text, size_t length) {
    bool escp = std::strcmp(label, "ESC/P") == 0;
    if (!escp) {
        FUZZ_CHECK(text >= id_start && text + length <= id_start + id_length, "a line's text lies within the ID");
    }
    labels += label;
    labels += '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    id_start = reinterpret_cast<const char*>(data);
    id_length = size;
    DeviceId parts = device_id_parse(id_start, id_length);
    check_part(parts.maker);
    check_part(parts.model);
    check_part(parts.command_sets);
    EscpDialect escp = device_id_escp(parts.command_sets);
    FUZZ_CHECK(parts.command_sets.start != nullptr || escp == EscpDialect::absent,
               "ESC/P is found only in command sets");

    labels.clear();
    status_report_device_id(id_start, id_length, collect);
    std::string expected;
    if (parts.maker.start != nullptr) expected += "maker\n";
    if (parts.model.start != nullptr) expected += "model\n";
    if (parts.command_sets.start != nullptr) expected += "command sets\nESC/P\n";
    FUZZ_CHECK(labels == expected, "the lines are the parts found, in order");
    return 0;
}
