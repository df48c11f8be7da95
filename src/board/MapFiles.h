#pragma once
// Where map files live. The shipped maps are text resources "RingMaps/<N>"; a designer's maps
// are plain files "<name>.bytes" in a folder of their own (default: maps/ in the data folder,
// `--maps DIR` elsewhere). The editor saves there and opens the designer's copy before the
// shipped one; a game started with a designer folder plays from it first.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/file/AtomicFile.h"

namespace rs::MapFiles {

// The designer's folder: the one set, else DataDir()/maps.
std::filesystem::path DesignerDir();
void SetDesignerDir(const std::filesystem::path& dir);
// The designer's copy of a map, or an empty path when the name is not a plain file name (no
// separators, no leading dot).
std::filesystem::path DesignerFile(const std::string& name);
bool HasDesignerCopy(const std::string& name);
bool HasShippedMap(const std::string& name);

// When on, the game reads a level's map from the designer's folder when a copy is there.
void SetPlayFromDesignerDir(bool on);
bool PlayFromDesignerDir();

// The map text the game plays: the designer's copy first when asked to, else the shipped map.
// None (logged by the resource look-up) when neither is there.
std::optional<std::string> ReadForPlay(const std::string& name);
// The map text the editor opens: the designer's copy, else the shipped map; none when neither.
std::optional<std::string> ReadForEditor(const std::string& name);

// Writes a map file whole (platform/file's atomic write), making its folder first.
FileResult WriteMap(const std::filesystem::path& file, const std::string& text);

void Reset();

}  // namespace rs::MapFiles
