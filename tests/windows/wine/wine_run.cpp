#include "wine_run.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

const std::string kPrefix = WINE_PREFIX_DIR;
const std::string kCupsDir = WINE_CUPS_DIR;
const std::string kLpadmin = LPADMIN_PROGRAM;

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
    return {"WINEPREFIX=" + kPrefix, "WINEDEBUG=-all", "LANG=C.UTF-8", "WINEDLLOVERRIDES=mscoree,mshtml="};
}

RunOptions wine_options(const std::string& exe, const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment) {
    RunOptions o;
    o.program = WINE_PROGRAM;
    o.arguments = {exe};
    o.arguments.insert(o.arguments.end(), arguments.begin(), arguments.end());
    o.environment = wine_environment();
    o.environment.insert(o.environment.end(), environment.begin(), environment.end());
    return o;
}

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
    std::filesystem::remove(link_, ignored);
    std::filesystem::create_symlink(target, link_);
}

Lpt1Device::~Lpt1Device() {
    std::error_code ignored;
    std::filesystem::remove(link_, ignored);
}

PrinterQueue::PrinterQueue(const std::string& name)
    : name_(name), server_(without_line_end(read_file(kCupsDir + "/address"))), job_path_(kCupsDir + "/jobs/" + name) {
    if (server_.empty()) return;
    made_ = run_command({kLpadmin, "-h", server_, "-p", name_, "-E", "-v", "capture:" + job_path_}) == 0;
}

PrinterQueue::~PrinterQueue() {
    if (made_) run_command({kLpadmin, "-h", server_, "-x", name_});
}

std::string PrinterQueue::server_variable() const { return "CUPS_SERVER=" + server_; }

std::vector<std::string> PrinterQueue::jobs(size_t count, int timeout_ms) const {
    constexpr int kPollMs = 50;
    // The backend names each file after the job's number, which counts the
    // jobs of every queue of the scheduler; a file still being written ends
    // in .part.
    const std::string stem = std::filesystem::path(job_path_).filename().string() + ".";
    std::map<long, std::string> found;
    for (int waited = 0;; waited += kPollMs) {
        found.clear();
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(kCupsDir + "/jobs", ignored)) {
            std::string file = entry.path().filename().string();
            if (file.rfind(stem, 0) != 0) continue;
            std::string number = file.substr(stem.size());
            if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
            found[std::stol(number)] = hex(read_file(entry.path().string()));
        }
        if (found.size() >= count || waited >= timeout_ms) break;
        pause_ms(kPollMs);
    }
    std::vector<std::string> jobs;
    for (const auto& [number, bytes] : found) jobs.push_back(bytes);
    return jobs;
}

bool WineFixture::write_capture(const std::string& bytes) const {
    std::ofstream out(capture_, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush());
}

std::string WineFixture::test_name() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
        bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!kept) c = '_';
    }
    return name;
}
