#pragma once
// The start button's background: one of its pictures, chosen at random when the menu is made.
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace rs {

class Image;

class MenuStartBtnBg : public Component {
public:
    std::vector<std::string> m_BgSpriteList;
    Image* target = nullptr;
    // The picture chosen (empty without pictures).
    const std::string& Chosen() const { return mChosen; }
    void Start() override;

private:
    std::string mChosen;
};

}  // namespace rs
