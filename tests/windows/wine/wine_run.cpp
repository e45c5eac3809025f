/*
 * Runs Windows programs and host tools for the tests, and stands in for a printer by a device link
 * or a CUPS queue. Both wine_options and the tests' calls to run_command take their settings from
 * wine_environment, which reads the scheduler's address from its file anew on each call.
 * Lpt1Device changes the shared prefix for as long as it lives, while PrinterQueue only reads the
 * scheduler's job folder, so it must be made before the job it is to show.
 */
#include "wine_run.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

const std::string kPrefix = WINE_PREFIX_DIR;
const std::string kCupsDir = WINE_CUPS_DIR;
const std::string kLpstat = LPSTAT_PROGRAM;

std::string without_line_end(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

void pause_ms(int ms) {
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000L * 1000L};
    nanosleep(&pause, nullptr);
}

}  // namespace

std::vector<std::string> wine_environment() {
    return {"WINEPREFIX=" + kPrefix, "WINEDEBUG=-all", "LANG=C.UTF-8", "WINEDLLOVERRIDES=mscoree,mshtml=",
            "CUPS_SERVER=" + without_line_end(read_file(kCupsDir + "/address"))};
}

RunOptions wine_options(const std::string& exe, const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment) {
    RunOptions o;
    o.program = WINE_PROGRAM;
    o.arguments = {exe};
    o.arguments.insert(o.arguments.end(), arguments.begin(), arguments.end());
    o.environment = wine_environment();
    o.environment.insert(o.environment.end(), environment.begin(), environment.end());
    // The console host draws the console into the terminal, and ends after
    // the program.
    o.output_outlives_program = true;
    return o;
}

// The text waited for is cut before " to ", which leaves "Press any key". If it never shows, the
// failure is recorded and the exit status is still collected.
int exit_after_the_close_key(PtySession& s) {
    // Their start: the words wrap in a console narrower than they are.
    if (s.wait_for_text(kCloseWords.substr(0, kCloseWords.find(" to ")))) {
        s.type(" ");
    } else {
        ADD_FAILURE() << "no wait for the close key: " << s.screen().text();
    }
    return s.wait_exit();
}

// /tmp/a.prn becomes Z:\tmp\a.prn; the host path must be absolute, or the result depends on the
// current folder of drive Z:.
std::string windows_path(const std::string& host_path) {
    std::string path = "Z:" + host_path;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

int run_command(const std::vector<std::string>& command, std::string* output,
                const std::vector<std::string>& environment, int timeout_ms) {
    TempDir dir;
    RunOptions o;
    o.program = command.at(0);
    o.arguments.assign(command.begin() + 1, command.end());
    o.environment = environment;
    o.term.clear();
    if (output != nullptr) o.stdout_path = dir.path("out");
    int status = -1;
    {
        DetachedRun run(o);
        status = run.wait_exit(timeout_ms);
    }
    if (output != nullptr) *output = read_file(dir.path("out"));
    return status;
}

Lpt1Device::Lpt1Device(const std::string& target) : link_(kPrefix + "/dosdevices/lpt1") {
    std::error_code ignored;
    // A link left behind would make create_symlink throw. Only the link goes, not the file it
    // leads to.
    std::filesystem::remove(link_, ignored);
    std::filesystem::create_symlink(target, link_);
}

Lpt1Device::~Lpt1Device() {
    std::error_code ignored;
    std::filesystem::remove(link_, ignored);
}

PrinterQueue::PrinterQueue(const std::string& name) : name_(name) { jobs_before_ = all_jobs().size(); }

bool PrinterQueue::exists() const {
    std::string listing;
    std::string server = without_line_end(read_file(kCupsDir + "/address"));
    return !server.empty() && run_command({kLpstat, "-h", server, "-v", name_}, &listing) == 0 &&
           listing.find("capture:") != std::string::npos;
}

// The backend names each file after the job's number, which counts the
// jobs of every queue of the scheduler; a file still being written ends in
// .part.
std::map<long, std::string> PrinterQueue::all_jobs() const {
    // The dot keeps queue Status from taking the files of a queue Status2.
    const std::string stem = name_ + ".";
    std::map<long, std::string> found;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(kCupsDir + "/jobs", ignored)) {
        std::string file = entry.path().filename().string();
        if (file.rfind(stem, 0) != 0) continue;
        std::string number = file.substr(stem.size());
        // For Status.17.part the rest is "17.part", so an unfinished job is passed over.
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
        // Numeric keys put job 9 before job 10, which names sorted as text would not.
        found[std::stol(number)] = hex(read_file(entry.path().string()));
    }
    return found;
}

std::vector<std::string> PrinterQueue::jobs(size_t count, int timeout_ms) const {
    constexpr int kPollMs = 50;
    std::map<long, std::string> found = all_jobs();
    for (int waited = 0; found.size() < jobs_before_ + count && waited < scaled_ms(timeout_ms); waited += kPollMs) {
        pause_ms(kPollMs);
        found = all_jobs();
    }
    std::vector<std::string> jobs;
    for (const auto& [number, bytes] : found) jobs.push_back(bytes);
    // With 2 jobs before and 3 found, the first two go and the newest stays. After a timeout the
    // list may be shorter than count.
    jobs.erase(jobs.begin(), jobs.begin() + static_cast<long>(std::min(jobs_before_, jobs.size())));
    return jobs;
}

bool WineFixture::write_capture(const std::string& bytes) const {
    std::ofstream out(capture_, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Flushing here brings out a failed write, which buffering would hide until the stream closes.
    return static_cast<bool>(out.flush());
}
