/*
 * Explicit folders and the executable's folder sit in one shared state, and the getters work out
 * their answer from it on each call. Nothing found is cached, so a change to the environment or to
 * a set folder counts from the next call.
 */
#include "platform/Paths.h"

#include <cstdlib>
#include <system_error>

namespace rs::Paths {
namespace fs = std::filesystem;
namespace {

struct State {
    fs::path assetDir;
    fs::path dataDir;
    fs::path exeDir;
};

State& S() {
    static State s;
    return s;
}

// A variable that is set but empty counts as unset.
fs::path EnvPath(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? fs::path(v) : fs::path();
}

}  // namespace

void SetExecutablePath(const fs::path& exe) {
    std::error_code ec;
    // argv[0] is only a name when the program was found on PATH; the kernel knows the real file.
    if (fs::path self = fs::read_symlink("/proc/self/exe", ec); !ec && !self.empty()) {
        S().exeDir = self.parent_path();
        return;
    }
    // Reached when the link cannot be read, as on a system without /proc. If the path cannot be
    // resolved either, it is used as given.
    fs::path abs = fs::weakly_canonical(exe, ec);
    S().exeDir = (ec ? exe : abs).parent_path();
}

fs::path AssetDir() {
    if (!S().assetDir.empty()) return S().assetDir;
    if (auto env = EnvPath("REEFSPIN_ASSETS"); !env.empty()) return env;
    if (!S().exeDir.empty()) {
        std::error_code ec;
        if (fs::is_directory(S().exeDir / "assets", ec)) return S().exeDir / "assets";
        // Installed: <prefix>/bin/reefspin beside <prefix>/share/reefspin/assets, wherever the prefix is.
        const fs::path installed = S().exeDir.parent_path() / "share" / "reefspin" / "assets";
        // For /opt/x/bin/reefspin this tries /opt/x/share/reefspin/assets.
        if (fs::is_directory(installed, ec)) return installed;
    }
    // The last resort is returned without checking that it exists.
    return fs::path("/usr/share/reefspin/assets");
}

void SetAssetDir(const fs::path& dir) { S().assetDir = dir; }

fs::path DataDir() {
    fs::path dir = S().dataDir;
    if (dir.empty()) {
        if (auto xdg = EnvPath("XDG_DATA_HOME"); !xdg.empty()) {
            dir = xdg / "reefspin";
        } else if (auto home = EnvPath("HOME"); !home.empty()) {
            dir = home / ".local" / "share" / "reefspin";
        } else {
            dir = fs::temp_directory_path() / "reefspin";
        }
    }
    std::error_code ec;
    // The error code keeps a failure from throwing; the path is returned either way.
    fs::create_directories(dir, ec);
    return dir;
}

void SetDataDir(const fs::path& dir) { S().dataDir = dir; }

// The executable's folder stays, as it is set once at the start of the program.
void Reset() {
    S().assetDir.clear();
    S().dataDir.clear();
}

}  // namespace rs::Paths
