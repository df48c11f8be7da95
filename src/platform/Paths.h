#pragma once
// Where the game finds its assets and keeps the player's data.
#include <filesystem>

namespace rs::Paths {

// The asset folder: set explicitly, else $REEFSPIN_ASSETS, else "assets" beside the executable,
// else share/reefspin/assets under the executable's prefix (an install), else /usr/share's.
std::filesystem::path AssetDir();
void SetAssetDir(const std::filesystem::path& dir);

// The player's data folder: set explicitly (--data-dir), else $XDG_DATA_HOME/reefspin, else
// ~/.local/share/reefspin. Created on first use.
std::filesystem::path DataDir();
void SetDataDir(const std::filesystem::path& dir);

// Called once from main with argv[0] so that the executable's folder is known.
void SetExecutablePath(const std::filesystem::path& exe);

void Reset();

}  // namespace rs::Paths
