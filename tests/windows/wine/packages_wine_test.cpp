// The packages for Windows users: the MSI installed and uninstalled with
// msiexec in the suite's prefix, rebuilt from the same and from other
// files as the build makes it, and the zip, which holds the same files.
#include "wine_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kPackages = WINDOWS_PACKAGES_DIR;
const fs::path kDriveC = fs::path(WINE_PREFIX_DIR) / "drive_c";
const fs::path kPackageFiles = fs::path(WINDOWS_PACKAGES_DIR) / "files";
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

// The MSI the build's own step (msi.cmake) makes from the four files in
// `files`, written into `dir`: a rebuild, at another time, of those files.
fs::path rebuild(const fs::path& files, const fs::path& dir) {
    fs::path msi = dir / kExpectedMsi;
    int status = run_command({CMAKE_PROGRAM, "-DSETTINGS=" MSI_SETTINGS, "-DFILES=" + files.string(),
                              "-DOUTPUT=" + msi.string(), "-P", MSI_SCRIPT});
    return status == 0 ? msi : fs::path();
}

// A copy of the build's four files in `dir`, made now, as a rebuild makes
// them; with `Payload::changed`, dorlprint.exe has a byte more at its end
// (past its sections, so it still runs), as a build whose program differs
// but keeps its version.
enum class Payload { same, changed };
fs::path copy_of_files(const fs::path& dir, Payload payload) {
    fs::path copy = dir / "files";
    fs::create_directories(copy);
    for (const auto& entry : fs::directory_iterator(kPackageFiles)) {
        fs::copy_file(entry.path(), copy / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
    if (payload == Payload::changed) std::ofstream(copy / "dorlprint.exe", std::ios::binary | std::ios::app) << '\n';
    return copy;
}

// Another build of the same MSI in `dir` with the given package code and
// ProductCode, as the builds whose ProductCode was new in each had.
fs::path build_with_codes(const fs::path& msi, const fs::path& dir, const std::string& package_code,
                          const std::string& product_code) {
    fs::path copy = dir / msi.filename();
    fs::copy_file(msi, copy, fs::copy_options::overwrite_existing);
    // msibuild takes -s last: its optional values would take what follows.
    std::vector<std::string> command = {
        MSIBUILD_PROGRAM, copy.string(),
        "-q", "UPDATE `Property` SET `Value` = '" + product_code + "' WHERE `Property` = 'ProductCode'",
        "-s", "dorlprint " DORLPRINT_VERSION, "The dorlprint authors", "x64;1033", package_code};
    return run_command(command) == 0 ? copy : fs::path();
}

// The ProductCodes of the installed dorlprint builds: the uninstall keys
// whose DisplayName is a dorlprint version are named after them.
std::vector<std::string> installed_product_codes() {
    std::string out;
    run_command({WINE_PROGRAM, "reg", "query", "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", "/s"},
                &out, wine_environment());
    std::istringstream lines(out);
    std::vector<std::string> codes;
    std::string key;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("HKEY_", 0) == 0) key = line.substr(line.rfind('\\') + 1);
        if (line.find("DisplayName") != std::string::npos && line.find("REG_SZ    dorlprint ") != std::string::npos) {
            codes.push_back(key);
        }
    }
    return codes;
}

// How many entries Apps & Features shows for dorlprint.
int installed_products() { return static_cast<int>(installed_product_codes().size()); }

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

// A later build of the same version whose files differ is another product
// to the Installer: it replaces the installed one, files and all, and its
// own MSI removes it.
TEST_F(Packages, ALaterBuildWithOtherFilesReplacesTheInstalledOne) {
    fs::path msi = package_file(".msi");
    ASSERT_FALSE(msi.empty()) << "expected one MSI (" << kExpectedMsi << ") in " << kPackages;
    TempDir dir;
    fs::path files = copy_of_files(dir.path(""), Payload::changed);
    fs::path later = rebuild(files, dir.path(""));
    ASSERT_FALSE(later.empty()) << "msi.cmake could not make the later build";
    ASSERT_TRUE(installed_folder().empty()) << "installed before the test";
    std::vector<std::string> path_before = system_path_folders();

    ASSERT_EQ(msiexec("/i", msi), 0);
    ASSERT_EQ(msiexec("/i", later), 0);
    EXPECT_EQ(installed_products(), 1) << "entries in Apps & Features";
    fs::path folder = installed_folder();
    ASSERT_FALSE(folder.empty()) << "no dorlprint.exe under Program Files";
    EXPECT_TRUE(read_file((folder / "dorlprint.exe").string()) == read_file((files / "dorlprint.exe").string()))
        << "the first build's dorlprint.exe is still installed";
    std::vector<std::string> path = system_path_folders();
    EXPECT_EQ(std::count_if(path.begin(), path.end(),
                            [&](const std::string& entry) { return contains_ignoring_case(entry, windows_folder(folder)); }),
              1)
        << system_path();

    // The installed build's MSI removes it. (The first build's names a
    // product no longer installed, which Windows refuses to remove, with
    // 1605; wine's msiexec runs that package with REMOVE=ALL instead, whose
    // upgrade search then removes the later build, so the suite leaves that
    // case out.)
    EXPECT_EQ(msiexec("/x", later), 0);
    EXPECT_EQ(installed_products(), 0) << "entries in Apps & Features";
    EXPECT_TRUE(installed_folder().empty()) << "dorlprint.exe left under Program Files";
    EXPECT_EQ(system_path_folders(), path_before) << system_path();
}

// Built again from the same files, at another time and from files of other
// dates, the MSI is the same bytes; from other files, it is not.
TEST_F(Packages, ARebuildOfTheSameFilesIsTheSameMsi) {
    fs::path msi = package_file(".msi");
    ASSERT_FALSE(msi.empty()) << "expected one MSI (" << kExpectedMsi << ") in " << kPackages;
    TempDir same_dir;
    fs::path same = rebuild(copy_of_files(same_dir.path(""), Payload::same), same_dir.path(""));
    ASSERT_FALSE(same.empty()) << "msi.cmake could not rebuild the MSI";
    EXPECT_TRUE(read_file(same.string()) == read_file(msi.string())) << same << " differs from " << msi;
    TempDir changed_dir;
    fs::path changed = rebuild(copy_of_files(changed_dir.path(""), Payload::changed), changed_dir.path(""));
    ASSERT_FALSE(changed.empty()) << "msi.cmake could not rebuild the MSI";
    EXPECT_FALSE(read_file(changed.string()) == read_file(msi.string())) << "other files, the same MSI";
}

// An earlier build of the same version, with a ProductCode of its own, is
// replaced too.
TEST_F(Packages, AnEarlierBuildWithItsOwnProductCodeIsReplaced) {
    fs::path msi = package_file(".msi");
    ASSERT_FALSE(msi.empty()) << "expected one MSI (" << kExpectedMsi << ") in " << kPackages;
    TempDir dir;
    fs::path earlier = build_with_codes(msi, dir.path(""), "{8A41E2B7-6C09-4F3D-B5A8-91D7E4C2F016}",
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
