#pragma once
// A tappable interface object: a tap that starts and ends on it calls onClick. Its graphic (an
// Image on the same object) shows the normal, pressed and disabled looks: a tint, and a picture
// for the pressed look when one is set.
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"

namespace rs {

class Image;

class Button : public Component {
public:
    bool interactable = true;
    // Whether the arrows and the pad can move the focus here (a level's own buttons, which have
    // keys of their own, say no).
    bool keyFocus = true;
    // The button the keys' focus starts on when its layer opens (else the largest one).
    bool focusFirst = false;
    Color normalColor = Color::White();
    Color pressedColor = Color::Rgb255(200, 200, 200);
    Color disabledColor = Color::Rgb255(200, 200, 200, 128);
    // Picture while pressed; empty keeps the normal one.
    std::string pressedSprite;

    void AddListener(std::function<void()> handler) { mOnClick.push_back(std::move(handler)); }
    void RemoveAllListeners() { mOnClick.clear(); }
    // Calls the listeners (a tap, or a script pressing the button).
    void Click();

    bool Pressed() const { return mPressed; }
    void SetPressed(bool pressed);

    void OnCreate() override;
    void OnHide() override { SetPressed(false); }
    void LateUpdate(float dt) override;

private:
    void ApplyLook();
    Image* Target() const;
    std::vector<std::function<void()>> mOnClick;
    std::string mNormalSprite;
    bool mPressed = false;
    bool mShowsPressed = false;
    bool mShowsInteractable = true;
};

}  // namespace rs
