/*
 * Finds, reads and writes map text from two sources: a designer's folder on disk and the game's
 * "RingMaps" resources. Every path built from a map name passes IsPlainMapName through
 * DesignerFile, and an empty path stands for a refused name from there on. The folder and the play
 * switch are file-wide state, kept until they are set again or Reset.
 */
#include "board/MapFiles.h"

#include <algorithm>
#include <cctype>

#include "board/H.h"
#include "platform/Paths.h"
#include "platform/resources/Resources.h"

namespace rs::MapFiles {

namespace fs = std::filesystem;

namespace {
// Empty means the default folder, which DesignerDir works out anew on each call.
fs::path sDesignerDir;
bool sPlayFromDesigner = false;

bool IsPlainMapName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ' ';
    });
}

// A designer's file name (empty when the map name is not plain) that names a file.
bool IsDesignerCopy(const fs::path& file) {
    // The error_code overload makes a missing or unreachable file read as false instead of
    // throwing.
    std::error_code ec;
    return !file.empty() && fs::is_regular_file(file, ec);
}

std::optional<std::string> ReadFile(const fs::path& file) {
    std::string text;
    if (!ReadWholeFile(file, text)) return std::nullopt;
    return text;
}
}  // namespace

fs::path DesignerDir() { return sDesignerDir.empty() ? Paths::DataDir() / "maps" : sDesignerDir; }
void SetDesignerDir(const fs::path& dir) { sDesignerDir = dir; }

fs::path DesignerFile(const std::string& name) {
    return IsPlainMapName(name) ? DesignerDir() / (name + ".bytes") : fs::path();
}

bool HasDesignerCopy(const std::string& name) { return IsDesignerCopy(DesignerFile(name)); }

bool HasShippedMap(const std::string& name) {
    return IsPlainMapName(name) && Resources::Locate("RingMaps/" + name, {".txt", ".json", ".bytes", ""}).has_value();
}

void SetPlayFromDesignerDir(bool on) { sPlayFromDesigner = on; }
bool PlayFromDesignerDir() { return sPlayFromDesigner; }

std::optional<std::string> ReadForPlay(const std::string& name) {
    if (sPlayFromDesigner) {
        const fs::path file = DesignerFile(name);
        // A copy that exists but cannot be read falls through to the shipped map.
        if (IsDesignerCopy(file))
            if (auto text = ReadFile(file)) return text;
    }
    return H::GetResource(name, "RingMaps");
}

std::optional<std::string> ReadForEditor(const std::string& name) {
    // Unlike ReadForPlay, an unreadable copy gives none here, so the editor never shows shipped
    // text in its place.
    if (const fs::path file = DesignerFile(name); IsDesignerCopy(file)) return ReadFile(file);
    if (!HasShippedMap(name)) return std::nullopt;
    return H::GetResource(name, "RingMaps");
}

FileResult WriteMap(const fs::path& file, const std::string& text) {
    std::error_code ec;
    // A bare file name has no parent folder to make. The error code goes unread, and the write's
    // own result is what the caller gets.
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
    return WriteFileAtomically(file, std::string_view(text));
}

void Reset() {
    sDesignerDir.clear();
    sPlayFromDesigner = false;
}

}  // namespace rs::MapFiles
