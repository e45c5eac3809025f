// The packages for Windows users: the MSI installed and uninstalled with
// msiexec in the suite's prefix, and the zip, which holds the same files.
#include "wine_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kPackages = WINDOWS_PACKAGES_DIR;
const fs::path kDriveC = fs::path(WINE_PREFIX_DIR) / "drive_c";
const std::string kExpectedMsi = "dorlprint-" DORLPRINT_VERSION "-x64.msi";
const std::string kEnvironmentKey = "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

// The one package of the cross build that ends in `extension`, or an
// empty path when there is none or more than one.
fs::path package_file(const std::string& extension) {
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(kPackages, ignored)) {
        if (entry.path().extension() == extension) found.push_back(entry.path());
    }
    return found.size() == 1 ? found.front() : fs::path();
}

// The folder under Program Files that holds dorlprint.exe, or an empty
// path when no such folder is there.
fs::path installed_folder() {
    for (const char* program_files : {"Program Files", "Program Files (x86)"}) {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(kDriveC / program_files, ignored)) {
            if (fs::exists(entry.path() / "dorlprint.exe")) return entry.path();
        }
    }
    return fs::path();
}

std::set<std::string> file_names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// The folder as Windows names it: C:\Program Files\NAME.
std::string windows_folder(const fs::path& folder) {
    std::string path = "C:\\" + fs::relative(folder, kDriveC).string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// The system-wide PATH as the registry holds it.
std::string system_path() {
    std::string out;
    int status = run_command({WINE_PROGRAM, "reg", "query", kEnvironmentKey, "/v", "PATH"}, &out, wine_environment());
    return status == 0 ? out : "(reg query failed with status " + std::to_string(status) + ")";
}

bool contains_ignoring_case(std::string text, std::string part) {
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    return lower(text).find(lower(part)) != std::string::npos;
}

// The names of the files a zip holds, without their folders.
std::set<std::string> zip_file_names(const fs::path& zip) {
    std::string listing;
    std::set<std::string> names;
    if (run_command({UNZIP_PROGRAM, "-Z1", zip.string()}, &listing) != 0) return names;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() != '/') names.insert(fs::path(line).filename().string());
    }
    return names;
}

int msiexec(const std::string& action, const fs::path& msi) {
    return run_command({WINE_PROGRAM, "msiexec", "/qn", action, windows_path(msi.string())}, nullptr,
                       wine_environment(), 120000);
}

TEST(Packages, TheMsiInstallsOnPathAndUninstallsCleanly) {
    fs::path msi = package_file(".msi");
    ASSERT_FALSE(msi.empty()) << "expected one MSI (" << kExpectedMsi << ") in " << kPackages;
    ASSERT_TRUE(installed_folder().empty()) << "installed before the test";

    ASSERT_EQ(msiexec("/i", msi), 0);
    fs::path folder = installed_folder();
    ASSERT_FALSE(folder.empty()) << "no dorlprint.exe under Program Files";
    std::set<std::string> names = file_names(folder);
    EXPECT_TRUE(names.count("nodorlprint.exe")) << "beside dorlprint.exe";
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& n) {
        return contains_ignoring_case(n, "readme");
    })) << "a README beside the programs";
    EXPECT_TRUE(contains_ignoring_case(system_path(), windows_folder(folder))) << system_path();
    fs::path zip = package_file(".zip");
    EXPECT_EQ(zip_file_names(zip), names) << "the zip " << zip << " holds what the MSI installs";

    // The installed program runs from its new place.
    std::string out;
    EXPECT_EQ(run_command({WINE_PROGRAM, (folder / "nodorlprint.exe").string(), "--version"}, &out,
                          wine_environment()),
              0);
    EXPECT_EQ(out.rfind("nodorlprint " DORLPRINT_VERSION, 0), 0u) << out;

    ASSERT_EQ(msiexec("/x", msi), 0);
    EXPECT_TRUE(installed_folder().empty()) << "dorlprint.exe left under Program Files";
    EXPECT_FALSE(fs::exists(folder)) << folder << " left behind";
    EXPECT_FALSE(contains_ignoring_case(system_path(), windows_folder(folder))) << system_path();
}

TEST(Packages, TheZipHoldsTheProgramsAndTheReadme) {
    fs::path zip = package_file(".zip");
    ASSERT_FALSE(zip.empty()) << "expected one zip in " << kPackages;
    std::set<std::string> names = zip_file_names(zip);
    for (const char* name : {"dorlprint.exe", "nodorlprint.exe"}) EXPECT_TRUE(names.count(name)) << name;
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& n) {
        return contains_ignoring_case(n, "readme");
    }));
}

}  // namespace
