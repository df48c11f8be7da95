#pragma once
// Fresh folders under the system's temporary folder for tests. Names are made by mkdtemp, so no
// other user of a shared /tmp can guess one and put a file or link there first.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rs::test {

// A new, empty folder named `prefix` plus six random characters; the caller removes it.
// A '/' in the prefix (a parameterised test's name) becomes '-'.
inline std::filesystem::path MakeScratchFolder(std::string_view prefix = "reefspin-test-") {
    std::string name(prefix);
    for (char& c : name)
        if (c == '/') c = '-';
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder " + pattern);
    return pattern;
}

// A scratch folder removed when the object goes.
class ScratchDir {
public:
    explicit ScratchDir(std::string_view prefix = "reefspin-test-") : mPath(MakeScratchFolder(prefix)) {}
    ~ScratchDir() {
        std::error_code ec;
        if (!mPath.empty()) std::filesystem::remove_all(mPath, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return mPath / name; }

private:
    std::filesystem::path mPath;
};

}  // namespace rs::test
