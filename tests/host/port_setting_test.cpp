// The rules LPT1 and LPT1_TIMEOUT are read by on both hosted platforms.
#include "platform/host/port_setting.h"

#include "tests/expected.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A case without `setting` stands for an unset variable, and one without `ms` for a value that
// must be refused.
class TimeoutSettingTest : public testing::TestWithParam<TimeoutCase> {};

TEST_P(TimeoutSettingTest, SecondsUpToADayOrRefused) {
    const TimeoutCase& c = GetParam();
    TimeoutSetting timeout = timeout_setting(c.setting ? c.setting->c_str() : nullptr);
    // A refused setting is checked by its reading alone; the case has no time to compare.
    if (!c.ms) {
        EXPECT_EQ(timeout.reading, TimeoutReading::refused);
        return;
    }
    EXPECT_EQ(timeout.reading, TimeoutReading::accepted);
    EXPECT_EQ(timeout.ms, *c.ms);
}

INSTANTIATE_TEST_SUITE_P(Values, TimeoutSettingTest, testing::ValuesIn(timeout_cases()),
                         [](const testing::TestParamInfo<TimeoutCase>& param_info) { return param_info.param.name; });

// Blanks are spaces and tabs: "x\n" keeps its newline. Blanks inside a value stay, so " x y\t"
// gives the three characters "x y".
TEST(SettingValue, BlanksAroundAreDroppedAndBlankIsUnset) {
    struct Case {
        const char* setting;
        std::string value;
    };
    const Case cases[] = {
        {nullptr, ""}, {"", ""}, {" \t ", ""}, {"x", "x"}, {" x y\t", "x y"}, {"\tx", "x"}, {"x\n", "x\n"},
    };
    for (const Case& c : cases) {
        SettingText value = setting_value(c.setting);
        // Built from start and length, because trailing blanks may still follow the value in the
        // setting's text.
        EXPECT_EQ(std::string(value.start, value.length), c.value) << (c.setting ? c.setting : "(unset)");
    }
}

TEST(SecondsText, WholeSecondsAndTheFractionWithoutTrailingZeros) {
    struct Case {
        int ms;
        const char* text;
    };
    const Case cases[] = {
        {20000, "20 s"}, {0, "0 s"}, {300, "0.3 s"}, {1250, "1.25 s"}, {5, "0.005 s"}, {86400000, "86400 s"},
        {86399999, "86399.999 s"},
    };
    // The fraction is thousandths without its trailing zeros: 1250 gives "1.25 s", while 5 keeps
    // its leading zeros as "0.005 s".
    for (const Case& c : cases) {
        char text[kSecondsTextRoom];
        seconds_text(c.ms, text);
        EXPECT_STREQ(text, c.text) << c.ms;
    }
}

}  // namespace
