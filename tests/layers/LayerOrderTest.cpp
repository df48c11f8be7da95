// The game's folders form one line of layers: a folder includes only itself and the folders
// below it. The order is the one list in CMakeLists.txt (which also links each folder's library
// only against those below), and ARCHITECTURE.md shows the same line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path SourceRoot() {
    const char* s = std::getenv("REEFSPIN_SOURCE");
    return s ? fs::path(s) : fs::path(".");
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> LayersFromBuild() {
    const std::string text = ReadAll(SourceRoot() / "CMakeLists.txt");
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(R"(set\(REEFSPIN_LAYERS ([a-z_ ]+)\))"))) return {};
    std::vector<std::string> layers;
    std::istringstream words(m[1].str());
    for (std::string w; words >> w;) layers.push_back(w);
    layers.push_back("app");  // the program itself sits on top of every library
    return layers;
}

struct Violation {
    std::string file;
    std::string include;
};

// Every `#include "folder/..."` under src/ whose folder is above the including file's folder.
std::vector<Violation> Violations(const std::vector<std::string>& layers) {
    std::map<std::string, std::size_t> rank;
    for (std::size_t i = 0; i < layers.size(); ++i) rank[layers[i]] = i;
    const std::regex include(R"(^\s*#\s*include\s*"([a-z_]+)/[^"]+")");
    std::vector<Violation> out;
    const fs::path src = SourceRoot() / "src";
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const auto rel = fs::relative(entry.path(), src);
        const std::string folder = rel.begin()->string();
        if (folder == rel.string()) continue;  // a file directly under src/
        const auto own = rank.find(folder);
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const auto used = rank.find(m[1].str());
            if (used == rank.end()) continue;  // not a game folder (a library's own header)
            if (own == rank.end() || used->second > own->second) out.push_back({rel.string(), line});
        }
    }
    return out;
}

}  // namespace

TEST(LayerOrder, BuildListsTheLayersLowestFirst) {
    const auto layers = LayersFromBuild();
    ASSERT_GE(layers.size(), 5u) << "REEFSPIN_LAYERS not found in CMakeLists.txt";
    EXPECT_EQ(layers.front(), "platform");
    for (const auto& l : layers) EXPECT_TRUE(fs::is_directory(SourceRoot() / "src" / l) || l == "tasks") << l;
    // Every folder under src/ has its place in the line.
    for (const auto& entry : fs::directory_iterator(SourceRoot() / "src")) {
        if (!entry.is_directory()) continue;
        EXPECT_NE(std::find(layers.begin(), layers.end(), entry.path().filename().string()), layers.end())
                << "folder src/" << entry.path().filename().string() << " has no place in REEFSPIN_LAYERS";
    }
}

TEST(LayerOrder, ArchitectureShowsTheSameLine) {
    const auto layers = LayersFromBuild();
    std::string line;
    for (const auto& l : layers) line += (line.empty() ? "" : " → ") + l;
    EXPECT_NE(ReadAll(SourceRoot() / "ARCHITECTURE.md").find(line), std::string::npos)
        << "ARCHITECTURE.md should show the layer line: " << line;
}

TEST(LayerOrder, NoIncludeReachesAHigherLayer) {
    const auto layers = LayersFromBuild();
    for (const auto& v : Violations(layers)) ADD_FAILURE() << v.file << ": " << v.include;
}

TEST(LayerOrder, TheCheckCatchesAnUpwardInclude) {
    // The platform may not know the game: pretend platform sits above nothing else.
    const std::vector<std::string> inverted{"app", "world", "play", "board", "events", "platform"};
    EXPECT_FALSE(Violations(inverted).empty());
}
