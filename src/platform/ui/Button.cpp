#include "platform/ui/Button.h"

#include "platform/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"

namespace rs {

Image* Button::Target() const { return Object().Get<Image>(); }

void Button::OnCreate() {
    if (Image* img = Target()) mNormalSprite = img->Sprite();
    ApplyLook();
}

void Button::Click() {
    if (!interactable || !IsActive()) return;
    // A listener may hide or destroy this button: walk a copy.
    const auto handlers = mOnClick;
    for (const auto& h : handlers)
        if (h) h();
}

void Button::SetPressed(bool pressed) {
    mPressed = pressed;
    ApplyLook();
}

void Button::LateUpdate(float) {
    // The look follows the press and whether the button can be pressed now.
    if (mShowsPressed != (mPressed && interactable) || mShowsInteractable != interactable) ApplyLook();
}

void Button::ApplyLook() {
    Image* img = Target();
    mShowsPressed = mPressed && interactable;
    mShowsInteractable = interactable;
    if (!img) return;
    if (!interactable) img->tint = disabledColor;
    else img->tint = mShowsPressed ? pressedColor : normalColor;
    if (!pressedSprite.empty()) {
        if (mNormalSprite.empty() && !mShowsPressed) mNormalSprite = img->Sprite();
        img->SetSprite(mShowsPressed ? pressedSprite : mNormalSprite);
    }
}

}  // namespace rs
