/*
 * Joins a folder and a name into one path, loads the text or image there, and logs an error when
 * nothing was loaded, still handing the empty optional back to the caller.
 */
#include "board/H.h"

#include "platform/Log.h"

namespace rs {

namespace {
std::string JoinPath(std::string_view name, std::string_view subPath) {
    // Returned bare, as joining would put a slash in front of the name.
    if (subPath.empty()) return std::string(name);
    std::string path(subPath);
    path += '/';
    path += name;
    return path;
}
}  // namespace

std::optional<std::string> H::GetResource(std::string_view resourceName, std::string_view subPath) {
    const std::string path = JoinPath(resourceName, subPath);
    auto text = Resources::LoadText(path);
    if (!text) Log::Error("Didn't find resource at:" + path);
    return text;
}

std::optional<ImageInfo> H::GetResourceSprite(std::string_view resourceName, std::string_view subPath) {
    const std::string path = JoinPath(resourceName, subPath);
    auto image = Resources::LoadImage(path);
    if (!image) Log::Error("Didn't find Sprite resource at:" + path);
    return image;
}

}  // namespace rs
