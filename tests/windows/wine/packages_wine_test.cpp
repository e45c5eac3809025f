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

// The folders of the system-wide PATH, empty entries left out: wine's msi,
// taking off a value that ends the list, leaves the separator before it
// (one more ";" at the end after each uninstall), where Windows takes both.
std::vector<std::string> system_path_folders() {
    std::istringstream lines(system_path());
    std::vector<std::string> folders;
    for (std::string line; std::getline(lines, line);) {
        const std::string type = "REG_EXPAND_SZ";
        size_t at = line.find(type);
        if (at == std::string::npos) continue;
        std::istringstream entries(line.substr(line.find_first_not_of(' ', at + type.size())));
        for (std::string entry; std::getline(entries, entry, ';');) {
            if (!entry.empty() && entry.back() == '\r') entry.pop_back();
            if (!entry.empty()) folders.push_back(entry);
        }
    }
    return folders;
}

// The product codes of the dorlprint entries in Apps & Features: the
// uninstall keys (each named after its product code) whose DisplayName is
// a dorlprint version.
std::vector<std::string> installed_product_codes() {
    const std::string uninstall = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    std::string out;
    run_command({WINE_PROGRAM, "reg", "query", "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", "/s"},
                &out, wine_environment());
    std::istringstream lines(out);
    std::vector<std::string> codes;
    std::string key;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > uninstall.size() && std::equal(uninstall.begin(), uninstall.end(), line.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            })) {
            key = line.substr(uninstall.size());
        } else if (line.find("DisplayName") != std::string::npos && line.find("REG_SZ    dorlprint ") != std::string::npos) {
            codes.push_back(key);
        }
    }
    return codes;
}

// How many entries Apps & Features shows for dorlprint.
int installed_products() { return static_cast<int>(installed_product_codes().size()); }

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

// Another build of the same MSI in `dir`: the same package with a package
// code of its own, as every build gets one; with `product_code`, also that
// ProductCode, as the builds whose ProductCode was new in each had.
fs::path another_build(const fs::path& msi, const fs::path& dir, const std::string& package_code,
                       const std::string& product_code = "") {
    fs::path copy = dir / msi.filename();
    fs::copy_file(msi, copy, fs::copy_options::overwrite_existing);
    std::vector<std::string> command = {MSIBUILD_PROGRAM, copy.string()};
    if (!product_code.empty()) {
        command.insert(command.end(), {"-q", "UPDATE `Property` SET `Value` = '" + product_code +
                                                 "' WHERE `Property` = 'ProductCode'"});
    }
    // msibuild takes -s last: its optional values would take what follows.
    command.insert(command.end(),
                   {"-s", "dorlprint " DORLPRINT_VERSION, "The dorlprint authors", "x64;1033", package_code});
    return run_command(command) == 0 ? copy : fs::path();
}

// Each test starts and ends with no dorlprint installed, so that one whose
// install or removal fails leaves the next one a prefix as it should be:
// every dorlprint product is removed by its product code.
class Packages : public ::testing::Test {
protected:
    void SetUp() override { remove_every_dorlprint(); }
    void TearDown() override { remove_every_dorlprint(); }

private:
    static void remove_every_dorlprint() {
        for (const std::string& code : installed_product_codes()) {
            run_command({WINE_PROGRAM, "msiexec", "/qn", "/x", code}, nullptr, wine_environment(), 120000);
        }
    }
};

TEST_F(Packages, TheMsiInstallsOnPathAndUninstallsCleanly) {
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
    EXPECT_EQ(installed_products(), 0) << "entries in Apps & Features";
}

TEST_F(Packages, ASecondBuildOfTheSameVersionReplacesTheFirst) {
    fs::path msi = package_file(".msi");
    ASSERT_FALSE(msi.empty()) << "expected one MSI (" << kExpectedMsi << ") in " << kPackages;
    TempDir dir;
    fs::path second = another_build(msi, dir.path(""), "{5D2F0C64-3B8E-4A51-9E07-2C6B1A8F4D93}");
    ASSERT_FALSE(second.empty()) << "msibuild could not make the second build";
    ASSERT_TRUE(installed_folder().empty()) << "installed before the test";
    std::vector<std::string> path_before = system_path_folders();

    ASSERT_EQ(msiexec("/i", msi), 0);
    ASSERT_EQ(msiexec("/i", second), 0);
    EXPECT_EQ(installed_products(), 1) << "entries in Apps & Features";
    fs::path folder = installed_folder();
    ASSERT_FALSE(folder.empty()) << "no dorlprint.exe under Program Files";
    std::vector<std::string> path = system_path_folders();
    EXPECT_EQ(std::count_if(path.begin(), path.end(),
                            [&](const std::string& entry) { return contains_ignoring_case(entry, windows_folder(folder)); }),
              1)
        << system_path();

    // msiexec /x of the first build removes the second.
    EXPECT_EQ(msiexec("/x", msi), 0);
    EXPECT_EQ(installed_products(), 0) << "entries in Apps & Features";
    EXPECT_TRUE(installed_folder().empty()) << "dorlprint.exe left under Program Files";
    EXPECT_EQ(system_path_folders(), path_before) << system_path();
}

// Builds of one version used to get a ProductCode of their own; this one
// replaces such a build too.
TEST_F(Packages, AnEarlierBuildWithItsOwnProductCodeIsReplaced) {
    fs::path msi = package_file(".msi");
    ASSERT_FALSE(msi.empty()) << "expected one MSI (" << kExpectedMsi << ") in " << kPackages;
    TempDir dir;
    fs::path earlier = another_build(msi, dir.path(""), "{8A41E2B7-6C09-4F3D-B5A8-91D7E4C2F016}",
                                     "{0F6B3E92-47AD-4C18-8E5B-D3A2C9714E60}");
    ASSERT_FALSE(earlier.empty()) << "msibuild could not make the earlier build";
    ASSERT_EQ(msiexec("/i", earlier), 0);
    ASSERT_EQ(msiexec("/i", msi), 0);
    EXPECT_EQ(installed_products(), 1) << "entries in Apps & Features";
    EXPECT_EQ(msiexec("/x", msi), 0);
    EXPECT_EQ(installed_products(), 0) << "entries in Apps & Features";
    EXPECT_TRUE(installed_folder().empty()) << "dorlprint.exe left under Program Files";
}

TEST_F(Packages, TheZipHoldsTheProgramsAndTheReadme) {
    fs::path zip = package_file(".zip");
    ASSERT_FALSE(zip.empty()) << "expected one zip in " << kPackages;
    std::set<std::string> names = zip_file_names(zip);
    for (const char* name : {"dorlprint.exe", "nodorlprint.exe"}) EXPECT_TRUE(names.count(name)) << name;
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& n) {
        return contains_ignoring_case(n, "readme");
    }));
}

}  // namespace
