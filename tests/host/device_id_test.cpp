// How a printer's IEEE 1284 device ID is read on both hosted platforms,
// and the lines --status makes of it.
#include "platform/host/device_id.h"
#include "platform/host/status_report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string text(IdText part) { return part.start == nullptr ? "(none)" : std::string(part.start, part.length); }

TEST(DeviceId, FindsMakerModelAndCommandSetsByEitherName) {
    struct Case {
        const char* id;
        const char* maker;
        const char* model;
        const char* command_sets;
        EscpDialect escp;
    };
    const Case cases[] = {
        {"MFG:EPSON;CMD:ESC/P,BDC;MDL:LX-350;CLS:PRINTER;", "EPSON", "LX-350", "ESC/P,BDC", EscpDialect::present},
        {"MANUFACTURER:OKI DATA CORP;COMMAND SET:IBM,EPSON,ESCP2;MODEL:ML320;", "OKI DATA CORP", "ML320",
         "IBM,EPSON,ESCP2", EscpDialect::present},
        // Keys in any case, blanks around keys and values dropped, no
        // closing semicolon; the first pair of a kind counts.
        {" mfg : Star ; Mdl:NX-1000 ;cmd: escpl2 , PCL;MFG:Other", "Star", "NX-1000", "escpl2 , PCL",
         EscpDialect::present},
        {"MFG:HP;MDL:LaserJet;CMD:PCL,PJL,POSTSCRIPT;", "HP", "LaserJet", "PCL,PJL,POSTSCRIPT", EscpDialect::absent},
        // "EPSON" names a maker's emulation, not ESC/P; a key that merely
        // begins like one is not that key.
        {"MFG:X;CMD:EPSON,ESC;CMDX:ESC/P;", "X", "(none)", "EPSON,ESC", EscpDialect::absent},
        // ESC/P 2 as some printers name it, with a blank; a set that only
        // holds ESC/P further in is no dialect of it.
        {"MANUFACTURER:Epson;COMMAND SET:ESC/P 2;MODEL:FX-890;", "Epson", "FX-890", "ESC/P 2", EscpDialect::present},
        {"MFGR:X;MDL:Y;CMD:PESC/P,XESCP;", "(none)", "Y", "PESC/P,XESCP", EscpDialect::absent},
        {"MDL:Only a model", "(none)", "Only a model", "(none)", EscpDialect::absent},
        {"no pairs at all", "(none)", "(none)", "(none)", EscpDialect::absent},
        {"", "(none)", "(none)", "(none)", EscpDialect::absent},
        {"MFG:;CMD:;", "", "(none)", "", EscpDialect::absent},
    };
    for (const Case& c : cases) {
        DeviceId id = device_id_parse(c.id, std::strlen(c.id));
        EXPECT_EQ(text(id.maker), c.maker) << c.id;
        EXPECT_EQ(text(id.model), c.model) << c.id;
        EXPECT_EQ(text(id.command_sets), c.command_sets) << c.id;
        EXPECT_EQ(device_id_escp(id.command_sets), c.escp) << c.id;
    }
}

// Only the given length is read: a driver's buffer need not end in NUL.
TEST(DeviceId, ReadsNoFurtherThanItsLength) {
    const char id[] = "MFG:EPSON;MDL:LX-350;CMD:ESC/P";
    DeviceId parts = device_id_parse(id, std::strlen("MFG:EPSON;MDL:LX"));
    EXPECT_EQ(text(parts.model), "LX");
    EXPECT_EQ(text(parts.command_sets), "(none)");
}

std::string written;
void collect(const char* label, const char* line, size_t length) {
    written += std::string(label) + ": " + std::string(line, length) + "\n";
}

TEST(StatusReport, LeavesOutWhatTheIdLacks) {
    struct Case {
        const char* id;
        const char* lines;
    };
    const Case cases[] = {
        {"MFG:EPSON;MDL:LX-350;CMD:ESC/P,BDC;",
         "maker: EPSON\nmodel: LX-350\ncommand sets: ESC/P,BDC\nESC/P: yes\n"},
        {"MDL:ML320;CMD:IBM;", "model: ML320\ncommand sets: IBM\nESC/P: no\n"},
        {"MFG:EPSON;", "maker: EPSON\n"},
    };
    for (const Case& c : cases) {
        written.clear();
        status_report_device_id(c.id, std::strlen(c.id), collect);
        EXPECT_EQ(written, c.lines) << c.id;
    }
}

}  // namespace
