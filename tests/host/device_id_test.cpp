// A printer's IEEE 1284 device ID as --status reads it.
#include "platform/host/device_id.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string text(DeviceIdText field) { return std::string(field.start, field.length); }

TEST(DeviceId, FieldsAreFoundByTheirShortOrLongKeyInAnyCase) {
    struct Case {
        const char* id;
        const char* maker;
        const char* model;
        const char* command_sets;
        bool escp;
    };
    const Case cases[] = {
        {"MFG:EPSON;CMD:ESCPL2,BDC,D4;MDL:LQ-570;CLS:PRINTER;", "EPSON", "LQ-570", "ESCPL2,BDC,D4", true},
        {"MANUFACTURER:Epson;COMMAND SET:ESC/P 2;MODEL:FX-890;", "Epson", "FX-890", "ESC/P 2", true},
        {"mfg: OKI DATA CORP ; mdl:ML320;cmd: OKIPOS , escp9 ;", "OKI DATA CORP", "ML320", "OKIPOS , escp9", true},
        {"MFG:HP;MDL:LaserJet 4;CMD:PCL,PJL,POSTSCRIPT;", "HP", "LaserJet 4", "PCL,PJL,POSTSCRIPT", false},
        {"MFG:X;MDL:Y;CMD:PESC/P,XESCP;", "X", "Y", "PESC/P,XESCP", false},  // not at a set's start
        {"MFG:X;MDL:Y", "X", "Y", "", false},                                // no command sets, no last ';'
        {"", "", "", "", false},
        {"MFGR:X;MODELS:Y;CMDS:ESCP;", "", "", "", false},  // keys are whole words
    };
    for (const Case& c : cases) {
        std::string id = c.id;
        DeviceIdText command_sets = device_id_field(id.data(), id.size(), DeviceIdField::command_sets);
        EXPECT_EQ(text(device_id_field(id.data(), id.size(), DeviceIdField::maker)), c.maker) << c.id;
        EXPECT_EQ(text(device_id_field(id.data(), id.size(), DeviceIdField::model)), c.model) << c.id;
        EXPECT_EQ(text(command_sets), c.command_sets) << c.id;
        EXPECT_EQ(device_id_speaks_escp(command_sets), c.escp) << c.id;
    }
}

// A driver's buffer ends at the ID's NUL, whatever follows it.
TEST(DeviceId, TheIdEndsAtItsNul) {
    const char id[] = "MFG:EPSON;MDL:LQ\0CMD:ESCP;";
    DeviceIdText command_sets = device_id_field(id, sizeof id - 1, DeviceIdField::command_sets);
    EXPECT_EQ(command_sets.length, 0u);
    EXPECT_EQ(text(device_id_field(id, sizeof id - 1, DeviceIdField::model)), "LQ");
}

}  // namespace
