#include "platform/windows/command_line.h"

#include "platform/host/exit_status.h"
#include "platform/host/status_report.h"
#include "platform/windows/diagnostics.h"

#include <windows.h>
#include <wchar.h>

namespace {

constexpr UINT kExitSuccess = 0;
constexpr UINT kExitFailure = 1;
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
    "  LPT1=socket://HOST[:PORT]  a network printer's raw port (unset PORT: 9100)\n"
    "  LPT1=FILE               a file, created if missing and appended to\n"
    "  LPT1_TIMEOUT=SECONDS    how long the port may keep the run waiting\n"
    "                          (unset: 20)\n"
    "\n"
    "Ctrl-Break (or Ctrl-Pause) is the break key: it ends the run silently.\n"
    "\n";

constexpr const char* kExitHelp =
    "Exit status: 0 normal end or break key; 1 a start-up check failed, or the\n"
    "console has no keyboard mode; 2 a wrong argument or LPT1_TIMEOUT; 24 printer\n"
    "time-out or no printer; 27 out of paper; 57 printer I/O error; 129 the\n"
    "console closed, logoff or shutdown.\n"
    "\n";

// Adds "Usage: NAME [--help | /?] [--version] [--status]" and its line end.
void put_usage_line(TextOutput& text) {
    text_output_put(text, "Usage: ");
    diagnostics_put_program_name(text);
    text_output_put(text, " [--help | /?] [--version] [--status]\n");
}

[[noreturn]] void show_help(Program program) {
    TextOutput text;
    text_output_begin(text, GetStdHandle(STD_OUTPUT_HANDLE));
    put_usage_line(text);
    text_output_put(text, program == Program::setter ? kSetterSummary : kResetSummary);
    text_output_put(text, kCommonHelp);
    text_output_put(text, kStatusHelp);
    text_output_put(text, kExitHelp);
    text_output_put(text, "README.txt, beside the programs, tells the rest.\n");
    command_line_finish_output(text, "help", kExitSuccess);
}

[[noreturn]] void show_version() {
    TextOutput text;
    text_output_begin(text, GetStdHandle(STD_OUTPUT_HANDLE));
    diagnostics_put_program_name(text);
    text_output_put(text, " ");
    text_output_put(text, kVersion);
    text_output_put(text, "\n");
    command_line_finish_output(text, "version", kExitSuccess);
}

// Refuses `word` (`length` units of it) on standard error: "NAME: `what`
// 'WORD'", with the usage line and where to learn more.
[[noreturn]] void refuse(const char* what, const wchar_t* word, size_t length) {
    TextOutput text;
    text_output_begin(text, GetStdHandle(STD_ERROR_HANDLE));
    diagnostics_put_program_name(text);
    text_output_put(text, ": ");
    text_output_put(text, what);
    text_output_put(text, " '");
    text_output_put_wide(text, word, length);
    text_output_put(text, "'\n");
    put_usage_line(text);
    text_output_put(text, "Try '");
    diagnostics_put_program_name(text);
    text_output_put(text, " --help' for more information.\n");
    text_output_end(text);
    ExitProcess(kExitUsage);
}

// A long option may be cut short as long as it stays unambiguous, as
// getopt_long allows: "--h" is --help, "--v" --version, "--s" --status.
bool is_long_option(const wchar_t* given, const char* full) {
    if (given[0] == L'\0') return false;
    for (; *given != L'\0'; ++given, ++full) {
        if (*full == '\0' || *given != static_cast<wchar_t>(*full)) return false;
    }
    return true;
}

}  // namespace

// The options come first; the first word that is none ends them and is
// refused, as are the words after "--". --help and --version act where
// they stand; --status is the mode once every word has been read.
RunMode command_line_parse(Program program, int argc, wchar_t** argv) {
    RunMode mode = RunMode::dialogue;
    int index = 1;
    for (; index < argc; ++index) {
        const wchar_t* word = argv[index];
        if (wcscmp(word, L"--") == 0) {
            ++index;
            break;
        }
        // "/?" is how Windows programs are asked for their help, and "-?"
        // how many take it too.
        if (wcscmp(word, L"/?") == 0 || wcscmp(word, L"-?") == 0) show_help(program);
        if (word[0] != L'-' || word[1] == L'\0') break;
        if (word[1] == L'-') {
            if (is_long_option(word + 2, "help")) show_help(program);
            if (is_long_option(word + 2, "version")) show_version();
            if (is_long_option(word + 2, kStatusOption)) {
                mode = RunMode::status;
                continue;
            }
            refuse("unknown option", word, wcslen(word));
        }
        for (const wchar_t* letter = word + 1; *letter != L'\0'; ++letter) {
            if (*letter == L'h') show_help(program);
            // The letter alone, as getopt names it, after its dash.
            const wchar_t option[] = {L'-', *letter};
            refuse("unknown option", option, sizeof option / sizeof option[0]);
        }
    }
    if (index < argc) refuse("unexpected argument", argv[index], wcslen(argv[index]));
    return mode;
}

[[noreturn]] void command_line_finish_output(TextOutput& text, const char* what, UINT status) {
    if (text_output_end(text)) ExitProcess(status);
    DWORD error = text.error;
    TextOutput line;
    diagnostics_line_begin(line);
    text_output_put(line, "the ");
    text_output_put(line, what);
    text_output_put(line, " could not be written: ");
    diagnostics_put_system_message(line, error);
    diagnostics_line_end(line);
    ExitProcess(kExitFailure);
}
