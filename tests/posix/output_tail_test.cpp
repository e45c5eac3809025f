// The end of a command's output: the last bytes kept whatever the amount,
// shown from the first whole line on, with the count of what is left out.
#include "platform/posix/output_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TailCase {
    const char* name;
    std::vector<std::string> writes;
};

void PrintTo(const TailCase& c, std::ostream* out) { *out << c.name; }

std::string numbered_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

// What must be shown of `said`: all of it when it fits, else the lines that
// begin in its last kOutputTailBytes bytes.
std::string last_whole_lines(const std::string& said) {
    if (said.size() <= kOutputTailBytes) return said;
    std::string kept = said.substr(said.size() - kOutputTailBytes);
    if (said[said.size() - kOutputTailBytes - 1] == '\n') return kept;
    size_t line_end = kept.find('\n');
    return line_end == std::string::npos ? "" : kept.substr(line_end + 1);
}

class OutputTailCases : public testing::TestWithParam<TailCase> {};

TEST_P(OutputTailCases, KeepsTheLastWholeLines) {
    OutputTail tail{};
    std::string said;
    for (const std::string& write : GetParam().writes) {
        output_tail_append(tail, write.data(), write.size());
        said += write;
    }
    char lines[kOutputTailBytes];
    uint64_t left_out = 0;
    std::string shown(lines, output_tail_lines(tail, lines, &left_out));
    EXPECT_EQ(shown, last_whole_lines(said));
    EXPECT_EQ(left_out, said.size() - shown.size());
}

const std::string kLong = numbered_lines(2000);  // about 20 KiB

INSTANTIATE_TEST_SUITE_P(
    Writes, OutputTailCases,
    testing::Values(TailCase{"Nothing", {}}, TailCase{"ALineWithoutItsEnd", {"request id is X"}},
                    TailCase{"ExactlyTheRing", {std::string(kOutputTailBytes - 1, 'a') + "\n"}},
                    TailCase{"OneByteMoreCutsTheFirstLine", {"b", std::string(kOutputTailBytes - 1, 'a') + "\n"}},
                    TailCase{"ALineEndJustBeforeTheRing", {"b\n", std::string(kOutputTailBytes - 1, 'a') + "\n"}},
                    TailCase{"OneWriteLongerThanTheRing", {kLong}},
                    TailCase{"ManySmallWritesAroundTheRing", std::vector<std::string>(3000, "ab\n")},
                    TailCase{"OneLineLongerThanTheRingShowsNothing", {std::string(3 * kOutputTailBytes, 'y')}},
                    TailCase{"TheLastLinesAfterOneTooLong",
                             {std::string(3 * kOutputTailBytes, 'y') + "\n", "lp: the queue is stopped\n"}}),
    testing::PrintToStringParamName());

}  // namespace
