#pragma once
// Per-language picture names of an image or button; the element shows the English set.
#include <string>

namespace rs {

class AutoLanguageTexture {
public:
    std::string spriteCN, spriteEN;
    std::string spritePressedCN, spritePressedEN;
    std::string spriteHilightedCN, spriteHilightedEN;
    std::string spriteDisabledCN, spriteDisabledEN;

    // Picture names for the element and its button's states (a button's selected state keeps its own).
    struct Pictures {
        std::string normal;
        std::string pressed;
        std::string highlighted;
        std::string disabled;
    };

    Pictures Resolve() const { return {spriteEN, spritePressedEN, spriteHilightedEN, spriteDisabledEN}; }
};

}  // namespace rs
