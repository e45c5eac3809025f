#include "platform/windows/command_line.h"

#include "platform/windows/diagnostics.h"

#include <windows.h>
#include <wchar.h>

#include <string>

namespace {

constexpr UINT kExitSuccess = 0;
constexpr UINT kExitFailure = 1;
constexpr UINT kExitUsage = 2;
constexpr const char* kVersion = DORLPRINT_VERSION;

constexpr const char* kSetterSummary =
    "Switch an ESC/P dot-matrix printer into the DORL print mode: superscript\n"
    "characters on lines 20/216 inch apart, made narrower still with condensed\n"
    "characters if you like. Two yes/no questions on the console come first.\n";

constexpr const char* kResetSummary =
    "Put an ESC/P dot-matrix printer back into its power-on state (ESC @), for\n"
    "example after dorlprint.\n";

constexpr const char* kCommonHelp =
    "\n"
    "The bytes go to printer port 1, which the environment variable LPT1 names:\n"
    "  unset                   the LPT1 device (\\\\.\\LPT1), also where\n"
    "                          'net use LPT1: \\\\server\\printer' sends them\n"
    "  LPT1=printer:NAME       the Windows printer queue NAME, as one RAW document\n"
    "  LPT1=FILE               a file, created if missing and appended to\n"
    "  LPT1_TIMEOUT=SECONDS    how long the port may keep the run waiting (20)\n"
    "\n"
    "Ctrl-Break (or Ctrl-Pause) is the break key: it ends the run at once.\n"
    "\n"
    "Exit status: 0 normal end or break key; 1 a start-up check failed;\n"
    "2 a wrong argument; 24 printer time-out or no printer; 27 out of paper;\n"
    "57 printer I/O error; 129 the console closed, logoff or shutdown.\n"
    "\n";

enum class Stream : uint8_t { output, error };

// False when the text could not all go out.
bool write_text(Stream stream, const std::string& text) {
    return diagnostics_write(GetStdHandle(stream == Stream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE), text);
}

std::string usage_line() {
    return std::string("Usage: ") + diagnostics_program_name() + " [--help | /?] [--version]\n";
}

[[noreturn]] void finish_output(bool written) { ExitProcess(written ? kExitSuccess : kExitFailure); }

[[noreturn]] void show_help(Program program) {
    std::string text = usage_line();
    text += program == Program::setter ? kSetterSummary : kResetSummary;
    text += kCommonHelp;
    text += std::string("See the README for the rest.\n");
    finish_output(write_text(Stream::output, text));
}

[[noreturn]] void show_version() {
    finish_output(write_text(Stream::output, std::string(diagnostics_program_name()) + " " + kVersion + "\n"));
}

[[noreturn]] void refuse(const std::string& reason) {
    std::string name = diagnostics_program_name();
    write_text(Stream::error, name + ": " + reason + "\n" + usage_line() + "Try '" + name +
                                  " --help' for more information.\n");
    ExitProcess(kExitUsage);
}

// A long option may be cut short as long as it stays unambiguous, as
// getopt_long allows: "--h" is --help, "--v" --version.
bool is_long_option(const wchar_t* given, const wchar_t* full) {
    size_t length = wcslen(given);
    return length > 0 && wcsncmp(given, full, length) == 0;
}

}  // namespace

// The options come first; the first word that is none ends them and is
// refused, as are the words after "--".
void command_line_parse(Program program, int argc, wchar_t** argv) {
    int index = 1;
    for (; index < argc; ++index) {
        const wchar_t* word = argv[index];
        std::string shown = diagnostics_utf8(word);
        if (wcscmp(word, L"--") == 0) {
            ++index;
            break;
        }
        // "/?" is how Windows programs are asked for their help.
        if (wcscmp(word, L"/?") == 0) show_help(program);
        if (word[0] != L'-' || word[1] == L'\0') break;
        if (word[1] == L'-') {
            if (is_long_option(word + 2, L"help")) show_help(program);
            if (is_long_option(word + 2, L"version")) show_version();
            refuse("unknown option '" + shown + "'");
        }
        for (const wchar_t* letter = word + 1; *letter != L'\0'; ++letter) {
            if (*letter == L'h') show_help(program);
            refuse("unknown option '-" + diagnostics_utf8(std::wstring(1, *letter)) + "'");
        }
    }
    if (index < argc) refuse("unexpected argument '" + diagnostics_utf8(argv[index]) + "'");
}
