#pragma once
// Resource folders of the data files. BinPath is joined with a file's base name to form its
// resource path ("Xml\" + "Level"); XmlPath is kept for the tools and not used by the game.
#include <string>

namespace rs {

struct FolderCfg {
    static inline std::string BinPath = "Xml\\";
    static inline std::string XmlPath = ".\\Xml\\";
};

}  // namespace rs
