// The real programs in a pseudo-terminal, read as the raw bytes the
// terminal receives: the command line, which must end the run before
// anything is drawn or sent; every terminal type the system's base
// terminfo set holds; and a terminal that takes no escape sequence at all.
#include "pty_session.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <termios.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

struct ProgramUnderTest {
    std::string path;
    std::string name;
    bool asks;  // dorlprint's questions come before its bytes
};

const ProgramUnderTest kSetter{DORLPRINT_PATH, "dorlprint", true};
const ProgramUnderTest kReset{NODORLPRINT_PATH, "nodorlprint", false};

constexpr int kRunWaitMs = 5000;

// A run with a capture file as LPT1 and standard output and error in files.
class RunFiles {
public:
    RunOptions options(const ProgramUnderTest& program, const std::string& term = "xterm-256color") const {
        RunOptions o;
        o.program = program.path;
        o.term = term;
        o.environment = {"LPT1=" + capture_};
        o.stdout_path = dir_.path("out");
        o.stderr_path = dir_.path("err");
        return o;
    }

    std::string printed() const { return hex(read_file(capture_)); }
    std::string standard_output() const { return read_file(dir_.path("out")); }
    std::string standard_error() const { return read_file(dir_.path("err")); }

private:
    TempDir dir_;
    std::string capture_ = dir_.path("lpt1.prn");
};

bool received(PtySession& s, const std::string& text) {
    return s.wait_until([&] { return s.output().find(text) != std::string::npos; }, kRunWaitMs);
}

// ---- the command line ----

enum class Outcome { help, version, refused, runs };

struct CommandLineCase {
    std::string name;
    const ProgramUnderTest* program;
    std::vector<std::string> arguments;
    Outcome outcome;
    std::string refusal;  // the line that names what is refused, after "PROG: "
};

void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.name; }

std::vector<CommandLineCase> command_line_cases() {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        Outcome outcome;
        const char* refusal;
    } cases[] = {
        {"help", {"--help"}, Outcome::help, ""},
        {"h", {"-h"}, Outcome::help, ""},
        {"version", {"--version"}, Outcome::version, ""},
        {"unknown_long_option", {"--bogus"}, Outcome::refused, "unknown option '--bogus'"},
        {"unknown_short_option", {"-x"}, Outcome::refused, "unknown option '-x'"},
        {"operand", {"x"}, Outcome::refused, "unexpected argument 'x'"},
        {"argument_to_help", {"--help=3"}, Outcome::refused, "unknown option '--help=3'"},
        {"operand_after_end_of_options", {"--", "x"}, Outcome::refused, "unexpected argument 'x'"},
        {"end_of_options_alone", {"--"}, Outcome::runs, ""},
    };
    std::vector<CommandLineCase> all;
    for (const ProgramUnderTest* program : {&kSetter, &kReset}) {
        for (const auto& c : cases) {
            all.push_back({program->name + "_" + c.name, program, c.arguments, c.outcome, c.refusal});
        }
    }
    return all;
}

// The words of the paragraph of `text` that starts with `heading`.
std::set<std::string> paragraph_words(const std::string& text, const std::string& heading) {
    size_t start = text.find(heading);
    if (start == std::string::npos) return {};
    size_t end = text.find("\n\n", start);
    std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::set<std::string> words;
    std::string word;
    for (char c : paragraph + " ") {
        if (c == ' ' || c == '\n' || c == ';' || c == ':' || c == '.') {
            if (!word.empty()) words.insert(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

void expect_help(const std::string& out, const std::string& usage) {
    EXPECT_EQ(out.rfind(usage, 0), 0u) << out;
    for (const char* named : {"LPT1=", "LPT1_TIMEOUT=", "Ctrl-\\"}) {
        EXPECT_NE(out.find(named), std::string::npos) << "the help names " << named;
    }
    EXPECT_NE(out.find(" dorlprint(1)"), std::string::npos) << "the help names the one manual page of both programs";
    std::set<std::string> words = paragraph_words(out, "Exit status");
    for (const char* status : {"0", "1", "2", "24", "27", "57", "128+N"}) {
        EXPECT_TRUE(words.count(status)) << "the exit statuses include " << status;
    }
}

// "--" alone: the run goes on as without it (dorlprint answered no).
void expect_a_normal_run(PtySession& s, const RunFiles& run, const ProgramUnderTest& program) {
    if (program.asks) {
        ASSERT_TRUE(s.wait_for_text(kFirstQuestion, kRunWaitMs)) << s.screen().text();
        s.type("n\r");
    }
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(s.screen().row(1), program.asks ? kSetterBanner : kResetBanner);
    EXPECT_EQ(run.printed(), kResetStream);
    EXPECT_EQ(run.standard_output(), "");
    EXPECT_EQ(run.standard_error(), "");
}

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, DecidesBeforeAnythingIsDrawnOrSent) {
    const CommandLineCase& c = GetParam();
    const std::string& name = c.program->name;
    RunFiles run;
    RunOptions o = run.options(*c.program);
    o.arguments = c.arguments;
    o.shell_output = "$ " + name;
    PtySession s(o);
    if (c.outcome == Outcome::runs) {
        expect_a_normal_run(s, run, *c.program);
        return;
    }
    EXPECT_EQ(s.wait_exit(), c.outcome == Outcome::refused ? 2 : 0);
    EXPECT_EQ(hex(s.output()), hex(o.shell_output)) << "nothing reached the terminal but the shell's prompt";
    EXPECT_EQ(run.printed(), "") << "nothing reached the printer port";
    const std::string usage = "Usage: " + name + " [-h | --help | --version | --status]\n";
    const std::string hint = "Try '" + name + " --help' for more information.\n";
    switch (c.outcome) {
    case Outcome::help:
        expect_help(run.standard_output(), usage);
        EXPECT_EQ(run.standard_error(), "");
        break;
    case Outcome::version:
        EXPECT_EQ(run.standard_output(), name + " " DORLPRINT_VERSION "\n");
        EXPECT_EQ(run.standard_error(), "");
        break;
    case Outcome::refused:
        EXPECT_EQ(run.standard_output(), "");
        EXPECT_EQ(run.standard_error(), name + ": " + c.refusal + "\n" + usage + hint);
        break;
    case Outcome::runs:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, ::testing::ValuesIn(command_line_cases()),
                         ::testing::PrintToStringParamName());

// A help or version that cannot be written (a full disk) is said on
// standard error, with status 1.
TEST(CommandLineOutput, ThatCannotBeWrittenIsSaid) {
    for (const ProgramUnderTest* program : {&kSetter, &kReset}) {
        for (const char* option : {"--help", "--version"}) {
            SCOPED_TRACE(program->name + " " + option);
            RunFiles run;
            RunOptions o = run.options(*program);
            o.arguments = {option};
            o.stdout_path = "/dev/full";
            PtySession s(o);
            EXPECT_EQ(s.wait_exit(), 1);
            std::string what = std::string(option) == "--help" ? "help" : "version";
            EXPECT_EQ(run.standard_error(),
                      program->name + ": the " + what + " could not be written: No space left on device\n");
            EXPECT_EQ(run.printed(), "");
        }
    }
}

// ---- every terminal type of the base terminfo set ----

// The terminal types whose entries the ncurses-base package installs, which
// every Debian system has.
std::vector<std::string> base_terminal_types() {
    std::vector<std::string> types;
    FILE* listing = popen("dpkg -L ncurses-base 2>/dev/null", "r");
    if (listing == nullptr) return types;
    char line[4096];
    const std::string folder = "/terminfo/";
    while (fgets(line, sizeof line, listing) != nullptr) {
        std::string path(line);
        if (!path.empty() && path.back() == '\n') path.pop_back();
        // ".../terminfo/x/xterm": one letter's folder, then the entry.
        size_t at = path.find(folder);
        if (at == std::string::npos) continue;
        std::string rest = path.substr(at + folder.size());
        if (rest.size() > 2 && rest[1] == '/' && rest.find('/', 2) == std::string::npos) types.push_back(rest.substr(2));
    }
    pclose(listing);
    return types;
}

// A question without its question mark, which may come in a piece of its
// own, after a cursor move.
std::string words_of(const std::string& question) { return question.substr(0, question.size() - 1); }

TEST(Terminals, EveryBaseTerminalTypeRunsTheDialogueWithoutPadding) {
    std::vector<std::string> types = base_terminal_types();
    ASSERT_GT(types.size(), 10u) << "dpkg -L ncurses-base lists the base terminfo entries";
    for (const std::string& type : types) {
        SCOPED_TRACE("TERM=" + type);
        RunFiles run;
        PtySession s(run.options(kSetter, type));
        // The keyboard mode is on before anything is drawn, so keys typed
        // once a question's words have come wait for the question.
        bool asked = received(s, words_of(kFirstQuestion));
        if (asked) s.type("y\r");
        asked = asked && received(s, words_of(kSecondQuestion));
        if (asked) s.type("y\r");
        EXPECT_TRUE(asked) << hex(s.output());
        EXPECT_EQ(s.wait_exit(kRunWaitMs), 0);
        EXPECT_EQ(s.output().find("$<"), std::string::npos) << "padding reached the terminal: " << s.output();
        EXPECT_EQ(run.printed(), kCondensedCompactStream);
    }
}

// ---- a terminal without cursor addressing or clear ----

struct OutputModesCase {
    const char* name;
    tcflag_t off;  // c_oflag bits cleared before the run
};

void PrintTo(const OutputModesCase& c, std::ostream* out) { *out << c.name; }

class DumbTerminal : public ::testing::TestWithParam<OutputModesCase> {};

// The line ends reach the terminal as CR LF whether its output processing
// adds the CR or the program does.
TEST_P(DumbTerminal, TheDialogueIsPlainLinesWithEchoAndErase) {
    RunFiles run;
    RunOptions o = run.options(kSetter, "dumb");
    o.output_modes_off = GetParam().off;
    PtySession s(o);
    const std::string first = kFirstQuestion + " ";
    ASSERT_TRUE(received(s, first)) << hex(s.output());
    s.type("yx");
    ASSERT_TRUE(received(s, first + "yx")) << hex(s.output());
    s.type("\x7f");
    ASSERT_TRUE(received(s, first + "yx\b \b")) << hex(s.output());
    s.type("\r");
    ASSERT_TRUE(received(s, kSecondQuestion)) << hex(s.output());
    s.type("y\r");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << "an escape sequence reached the terminal";
    EXPECT_EQ(s.output(), kSetterBanner + "\r\n\r\n\r\n" + first + "yx\b \b\r\n\r\n" + kSecondQuestion + " y\r\n");
    EXPECT_TRUE(s.modes_unchanged());
    EXPECT_EQ(run.printed(), kCondensedCompactStream);
}

TEST_P(DumbTerminal, NodorlprintWritesItsLines) {
    RunFiles run;
    RunOptions o = run.options(kReset, "dumb");
    o.output_modes_off = GetParam().off;
    PtySession s(o);
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << "an escape sequence reached the terminal";
    EXPECT_EQ(s.output(), kResetBanner + "\r\n\r\n\r\n" + kConfirmation + "\r\n");
    EXPECT_EQ(run.printed(), kResetStream);
}

INSTANTIATE_TEST_SUITE_P(Modes, DumbTerminal,
                         ::testing::Values(OutputModesCase{"NewlineAddsTheReturn", 0},
                                           OutputModesCase{"NewlineAlone", ONLCR},
                                           OutputModesCase{"NoOutputProcessing", OPOST}),
                         ::testing::PrintToStringParamName());

}  // namespace
