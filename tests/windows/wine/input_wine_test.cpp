// What the user feeds the real Windows programs under wine: the files of
// answers on standard input and the LPT1_TIMEOUT values that are refused
// (tests/expected.h), against the same expected bytes as on POSIX.
#include "wine_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kDorlprint = DORLPRINT_EXE;

// `text` with its line ends as a Windows program writes them to a file.
std::string with_crlf(const std::string& text) {
    std::string converted;
    for (char c : text) converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return converted;
}

class AnswerFiles : public WineFixture, public ::testing::WithParamInterface<AnswerFile> {};

TEST_P(AnswerFiles, GiveTheirStream) {
    RunOptions o = wine_options(kDorlprint, {}, {"LPT1=" + windows_path(capture_)});
    o.input = StandardInput::pipe;
    PtySession s(o);
    s.pipe_input(GetParam().bytes);
    s.close_pipe_input();
    EXPECT_EQ(s.wait_exit(), 0) << s.screen().text();
    EXPECT_EQ(printed(), GetParam().stream);
}

INSTANTIATE_TEST_SUITE_P(Files, AnswerFiles, ::testing::ValuesIn(answer_files()),
                         ::testing::PrintToStringParamName());

TEST_F(WineFixture, ARefusedLpt1TimeoutEndsTheRunBeforeAnythingIsDrawnOrSent) {
    for (const TimeoutCase& c : timeout_cases()) {
        if (c.ms) continue;
        SCOPED_TRACE(c.name);
        RunOptions o = wine_options(kDorlprint, {}, {"LPT1=" + windows_path(capture_), "LPT1_TIMEOUT=" + *c.setting});
        o.stderr_path = dir_.path("err");
        PtySession s(o);
        EXPECT_EQ(s.wait_exit(), 2);
        EXPECT_EQ(read_file(dir_.path("err")), with_crlf(refused_timeout_line("dorlprint", *c.setting)));
        EXPECT_EQ(s.screen().text(), "");
        EXPECT_EQ(printed(), "");
    }
}

}  // namespace
