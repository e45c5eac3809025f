// What the end-to-end suites share: a temporary folder with the capture
// file that stands for printer port 1, and runs of a program that print
// there unless they name a port of their own.
#pragma once

#include "pty_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The environment that preloads the library which refuses calls as a
// system would (refusing_calls.c), with `refusals`, its settings, saying
// which. The library is not sanitized: a sanitized program is told to let
// it come before the sanitizers' runtime.
inline std::vector<std::string> refusing_calls_environment(const std::vector<std::string>& refusals) {
    std::vector<std::string> environment = {"LD_PRELOAD=" REFUSING_CALLS_PATH, "ASAN_OPTIONS=verify_asan_link_order=0"};
    environment.insert(environment.end(), refusals.begin(), refusals.end());
    return environment;
}

class ProgramFixture : public ::testing::Test {
protected:
    RunOptions options(const std::string& program, std::vector<std::string> environment = {}) {
        RunOptions o;
        o.program = program;
        bool port_given = false;
        for (const std::string& entry : environment) port_given |= entry.rfind("LPT1=", 0) == 0;
        if (!port_given) o.environment.push_back("LPT1=" + capture_);
        o.environment.insert(o.environment.end(), environment.begin(), environment.end());
        return o;
    }

    // What the capture file holds, in hex.
    std::string printed() const { return hex(read_file(capture_)); }

    static bool row_is(PtySession& s, int row, const std::string& text) {
        return s.wait_until([&] { return s.screen().row(row) == text; });
    }

    TempDir dir_;
    std::string capture_ = dir_.path("lpt1.prn");
};

// Runs that keep their standard error, for the suites that read it, and
// the end every run should come to: its status, by no signal, with the
// terminal's modes and cursor as they were.
class StandardErrorFixture : public ProgramFixture {
protected:
    RunOptions options(const std::string& program, std::vector<std::string> environment = {}) {
        RunOptions o = ProgramFixture::options(program, environment);
        o.stderr_path = err_;
        return o;
    }

    std::string err() const { return read_file(err_); }

    static void expect_clean_end(PtySession& s, int status) {
        EXPECT_EQ(s.wait_exit(), status);
        EXPECT_EQ(s.end_signal(), 0) << "ended by a signal";
        EXPECT_TRUE(s.modes_unchanged()) << "terminal modes changed";
        EXPECT_TRUE(s.screen().cursor_visible()) << "cursor left hidden";
    }

    std::string err_ = dir_.path("err");
};
