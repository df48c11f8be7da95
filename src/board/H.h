#pragma once
// Resource look-ups that log what they could not find.
#include <optional>
#include <string>
#include <string_view>

#include "platform/resources/Resources.h"

namespace rs {

class H {
public:
    // The text resource subPath + "/" + resourceName (just resourceName when subPath is empty);
    // logs "Didn't find resource at:" + path and gives none when missing.
    static std::optional<std::string> GetResource(std::string_view resourceName, std::string_view subPath);
    // The same for an image; logs "Didn't find Sprite resource at:" + path.
    static std::optional<ImageInfo> GetResourceSprite(std::string_view resourceName, std::string_view subPath);
};

}  // namespace rs
