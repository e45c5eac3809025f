#include "strace_log.h"

#include <map>
#include <sstream>

namespace {

// strace writes each frame of a call's stack on a line of its own under
// the call, innermost first: ` > /path/lib.so(function+0x12) [0x3456]`.
const std::string kFrameMark = " > ";
const std::string kMainFrame = "(main+";
const std::string kInjectedMark = "(INJECTED)";
// The runtimes of AddressSanitizer and UndefinedBehaviorSanitizer make
// system calls of their own (their allocator's mmap, the alternate signal
// stack they check on every noreturn call), through the C library or not;
// their own functions are in these namespaces, and their interceptors of
// the C library's functions are not.
const char* const kSanitizerRuntimes[] = {"/libasan.so", "/libubsan.so", "/liblsan.so"};
const char* const kSanitizerInternals[] = {"(__sanitizer", "(__asan", "(__ubsan", "(__lsan", "(__interception"};
const std::string kCLibrary = "/libc.so";
constexpr size_t kShortArgumentLength = 24;
const std::string kTerminalPrefix = "/dev/pts/";
const std::string kControllingTerminal = "/dev/tty";
const std::string kMemfdPrefix = "/memfd:";
// A buffer's address differs from run to run; a flag value is shorter.
constexpr size_t kAddressDigits = 10;

bool is_name_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// The length of the call's name when `line` is a call; 0 for the other
// lines (frames, signals, the end of the process).
size_t call_name_length(const std::string& line) {
    size_t length = 0;
    while (length < line.size() && is_name_char(line[length])) ++length;
    bool starts_with_letter = length > 0 && line[0] >= 'a' && line[0] <= 'z';
    return starts_with_letter && length < line.size() && line[length] == '(' ? length : 0;
}

// The top-level arguments between the parentheses that open at `open`,
// and where they close; strings and nested brackets stay whole.
size_t split_arguments(const std::string& line, size_t open, std::vector<std::string>& arguments) {
    int depth = 0;
    bool quoted = false;
    std::string current;
    for (size_t at = open + 1; at < line.size(); ++at) {
        char c = line[at];
        if (quoted) {
            current += c;
            if (c == '\\' && at + 1 < line.size()) current += line[++at];
            else if (c == '"') quoted = false;
            continue;
        }
        if (c == '"') quoted = true;
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (depth == 0 && (c == ')' || c == ',')) {
            size_t first = current.find_first_not_of(' ');
            if (first != std::string::npos) arguments.push_back(current.substr(first));
            current.clear();
            if (c == ')') return at;
            continue;
        }
        if (c == ')' || c == ']' || c == '}') --depth;
        current += c;
    }
    return line.size();
}

TracedCall parse_call(const std::string& line, size_t name_length, std::map<std::string, int>& counts) {
    TracedCall call;
    call.name = line.substr(0, name_length);
    call.occurrence = ++counts[call.name];
    std::vector<std::string> ignored;
    size_t close = split_arguments(line, name_length, ignored);
    call.text = line.substr(0, close + 1);
    return call;
}

template <size_t N>
bool mentions_any(const std::string& frame, const char* const (&names)[N]) {
    for (const char* name : names) {
        if (frame.find(name) != std::string::npos) return true;
    }
    return false;
}

// True when the first frame out from the call that is neither the C
// library nor an interceptor belongs to a sanitizer runtime.
bool made_by_sanitizer(const std::vector<std::string>& frames) {
    for (const std::string& frame : frames) {
        bool in_runtime = mentions_any(frame, kSanitizerRuntimes);
        if (in_runtime && mentions_any(frame, kSanitizerInternals)) return true;
        if (!in_runtime && frame.find(kCLibrary) == std::string::npos) return false;
    }
    return false;
}

// What a descriptor that strace annotates (`-y`) refers to, in a word: a
// terminal, a pipe, a memfd, or the file's own name.
std::string descriptor_kind(const std::string& path) {
    if (path.rfind(kTerminalPrefix, 0) == 0 || path == kControllingTerminal) return "tty";
    size_t colon = path.find(":[");
    if (colon != std::string::npos) return path.substr(0, colon);
    if (path.rfind(kMemfdPrefix, 0) == 0) return "memfd";
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// `7</tmp/dorlprint-posix-Ab12/printer>` as `7<printer>`, outside strings.
std::string with_short_descriptors(const std::string& text) {
    std::string shortened;
    bool quoted = false;
    for (size_t at = 0; at < text.size(); ++at) {
        char c = text[at];
        shortened += c;
        if (quoted && c == '\\' && at + 1 < text.size()) {
            shortened += text[++at];
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '<' && at > 0 && text[at - 1] >= '0' && text[at - 1] <= '9') {
            size_t end = text.find('>', at);
            if (end == std::string::npos) continue;
            shortened += descriptor_kind(text.substr(at + 1, end - at - 1)) + ">";
            at = end;
        }
    }
    return shortened;
}

}  // namespace

std::vector<TracedCall> calls_from_main(const std::string& log) {
    struct Entry {
        TracedCall call;
        std::vector<std::string> frames;  // innermost first
    };
    std::vector<Entry> entries;
    std::map<std::string, int> counts;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (size_t name_length = call_name_length(line)) {
            entries.push_back({parse_call(line, name_length, counts), {}});
        } else if (line.rfind(kFrameMark, 0) == 0 && !entries.empty()) {
            entries.back().frames.push_back(line);
        }
    }
    std::vector<TracedCall> calls;
    bool in_main = false;
    for (const Entry& entry : entries) {
        for (const std::string& frame : entry.frames) in_main = in_main || frame.find(kMainFrame) != std::string::npos;
        if (in_main && !made_by_sanitizer(entry.frames)) calls.push_back(entry.call);
    }
    return calls;
}

std::optional<TracedCall> injected_call(const std::string& log) {
    std::map<std::string, int> counts;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        size_t name_length = call_name_length(line);
        if (name_length == 0) continue;
        TracedCall call = parse_call(line, name_length, counts);
        if (line.find(kInjectedMark) != std::string::npos) return call;
    }
    return std::nullopt;
}

std::string short_call(const TracedCall& call) {
    std::vector<std::string> arguments;
    split_arguments(with_short_descriptors(call.text), call.name.size(), arguments);
    std::string text = call.name + "(";
    size_t shown = 0;
    for (; shown < arguments.size() && shown < 2; ++shown) {
        std::string argument = arguments[shown];
        // strace names an ioctl request by every name its number has.
        size_t alias = argument.rfind(" or ");
        if (alias != std::string::npos) argument = argument.substr(alias + 4);
        bool address = argument.rfind("0x", 0) == 0 && argument.size() > kAddressDigits;
        if (shown > 0 && (address || argument.size() > kShortArgumentLength)) break;
        text += (shown > 0 ? ", " : "") + argument;
    }
    if (shown < arguments.size()) text += shown > 0 ? ", ..." : "...";
    return text + ")";
}
