/*
 * Plays a parsed script against the running game by sending input events, calling the game's hooks
 * and comparing the scene and state. Step expects one call a frame and hands the current command
 * to Run, which returns true while the command needs another frame and false once it is over; the
 * next command then starts in the same frame. A command that spans frames keeps its place in
 * mPhase, mElapsedNs and mShotPhase. The first failure goes through Fail, which ends the script
 * with exit code 1.
 */
#include "platform/script/ScriptPlayer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/Time.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "platform/script/ScriptHooks.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace rs {

namespace {

// Seconds as whole nanoseconds, saturating (a wait of 1e30 s simply never ends).
std::int64_t Nanos(double seconds) {
    // Just under the 64-bit limit of about 9.22e18, because converting a double beyond the range
    // is undefined. It comes to some 285 years. Negative times become 0.
    constexpr double kMax = 9.0e18;
    const double ns = std::round(seconds * 1e9);
    return ns >= kMax ? static_cast<std::int64_t>(kMax) : ns <= 0 ? 0 : static_cast<std::int64_t>(ns);
}

// Key names of the modifiers in chords, as the window reports them.
std::string ModifierKey(std::string_view m) {
    // Other names come back unchanged, so `keydown` and `keyup` can send ordinary keys through
    // here as well.
    if (m == "Ctrl") return "Left Ctrl";
    if (m == "Shift") return "Left Shift";
    if (m == "Alt") return "Left Alt";
    return std::string(m);
}
}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands) : mCommands(std::move(commands)) {}

Vec2 ScriptPlayer::CanvasToScreen(float x, float y) const { return Canvas::CanvasToScreen({x, y}); }

// The game's own fields are merged in last, so one named `scene`, `state` or `frame` replaces the
// value set here. Without a state hook the state is an empty string.
std::string ScriptPlayer::StatusLine() {
    nlohmann::json j;
    j["scene"] = World::CurrentScene();
    j["state"] = ScriptHooks::currentState ? ScriptHooks::currentState() : std::string();
    j["frame"] = Time::FrameCount();
    if (ScriptHooks::statusJson) {
        // The false turns exceptions off: malformed text gives a discarded value, which is not an
        // object, so it is logged and the line still goes out without the game's fields.
        auto extra = nlohmann::json::parse(ScriptHooks::statusJson(), nullptr, false);
        if (extra.is_object())
            for (auto& [k, v] : extra.items()) j[k] = v;
        else
            Log::Error("ScriptPlayer: the game's status is not a JSON object");
    }
    return j.dump();
}

// Callers return false afterwards. Step then leaves at its mDone test before moving on, so mIndex
// stays at the failed command.
void ScriptPlayer::Fail(const ScriptCommand& c, const std::string& why) {
    mError = "script line " + std::to_string(c.line) + " (" + std::string(Script::OpName(c.op)) + "): " + why;
    Log::Error(mError);
    mExitCode = 1;
    mDone = true;
}

void ScriptPlayer::Step() {
    const float dt = Time::UnscaledDeltaTime();
    // Commands that take no time run back to back within the frame.
    while (!mDone) {
        // Running off the end finishes the script just as `quit` does, leaving mExitCode as it is.
        if (mIndex >= mCommands.size()) {
            mDone = true;
            return;
        }
        if (Run(mCommands[mIndex], dt)) {
            // A wait wants the frame it ends in; every other command acts frame by frame.
            const ScriptCommand& c = mCommands[mIndex];
            // Asks for the frame in which the wait runs out: with 0.4 s of `wait 1` counted, that
            // is 0.6 s from now.
            if (c.op == ScriptOp::Wait) FrameLoop::WantFrameAt(Time::RealTime() + (c.numbers[0] - ElapsedSeconds()));
            else FrameLoop::WantNextFrame();
            return;
        }
        // `quit` and a failure both return false with mDone set, and must not start the next
        // command.
        if (mDone) return;
        ++mIndex;
        // The next command counts its calls and its time from zero. mShotPhase is not reset here;
        // `shoot` and `bot` set it themselves before a shot.
        mPhase = 0;
        mElapsedNs = 0;
    }
}

// Plays one shot over five calls: the first four each send one pointer event and return true, the
// fifth resets the phase and returns false. The launchPoint hook must give a value and there must
// be a main camera, since both are used without a test.
bool ScriptPlayer::Shoot(float angle) {
    const float a = angle * 3.14159265f / 180.0f;
    // The angle runs from straight up, positive to the right, so x takes the sine and y the
    // cosine: 0 gives (0, 1) and 90 gives (1, 0).
    const Vec3 dir{std::sin(a), std::cos(a), 0};
    const Camera* cam = Camera::Main();
    const Vec3 from = *ScriptHooks::launchPoint();
    auto at = [&](float dist) { return cam->WorldToScreen(from + dir * dist); };
    // Press beside the launch point, slide out along the aim, hold a frame, release.
    switch (mShotPhase++) {
        case 0: Input::PointerDown(0, at(1.0f)); return true;
        case 1: Input::PointerMove(0, at(2.0f)); return true;
        case 2: Input::PointerMove(0, at(3.0f)); return true;
        case 3: Input::PointerUp(0, at(3.0f)); return true;
        default: mShotPhase = 0; return false;
    }
}

// Does one frame's share of a command. The numbers are indexed without a test, which relies on
// Parse having checked how many there are. Most cases count their calls in mPhase, and Step sets
// it back to 0 when the command ends.
bool ScriptPlayer::Run(const ScriptCommand& c, float dt) {
    const auto& n = c.numbers;
    switch (c.op) {
        case ScriptOp::Wait:
            // The first call adds nothing, as its dt is time that passed before the wait began. At
            // 0.25 s a frame, `wait 0.5` returns true twice and ends on the third call.
            if (mPhase++ > 0) mElapsedNs += Nanos(dt);
            // Within a microsecond counts as done: frame times are rounded.
            return mElapsedNs + 1000 < Nanos(n[0]);
        case ScriptOp::Tap:
            // Down and up go out in separate frames, so the game gets a frame with the finger
            // down.
            switch (mPhase++) {
                case 0: Input::PointerDown(0, CanvasToScreen(n[0], n[1])); return true;
                case 1: Input::PointerUp(0, CanvasToScreen(n[0], n[1])); return true;
                default: return false;
            }
        case ScriptOp::Drag: {
            const Vec2 a = CanvasToScreen(n[0], n[1]), b = CanvasToScreen(n[2], n[3]);
            if (mPhase == 0) {
                Input::PointerDown(0, a);
                mPhase = 1;
                return true;
            }
            if (mPhase == 1) {
                mElapsedNs += Nanos(dt);
                // The share of the way covered, capped at 1 so that a long frame cannot overshoot:
                // 0.2 s into a drag of 0.5 s, t is 0.4. A time of zero avoids the division and
                // goes straight to the end.
                const float t = n[4] > 0 ? static_cast<float>(std::min(1.0, ElapsedSeconds() / n[4])) : 1.0f;
                Input::PointerMove(0, a + (b - a) * t);
                // The lift waits for the next call, so the pointer spends a frame at the end point
                // first.
                if (t >= 1.0f) mPhase = 2;
                return true;
            }
            if (mPhase == 2) {
                Input::PointerUp(0, b);
                mPhase = 3;
                return true;
            }
            return false;
        }
        case ScriptOp::Press:
            // The second call ends the command a frame after the finger went down. The finger
            // stays down until a later command lifts pointer 0, which taps, drags, clicks and
            // shots use too.
            if (mPhase++ > 0) return false;
            Input::PointerDown(0, CanvasToScreen(n[0], n[1]));
            return true;
        case ScriptOp::Release:
            if (mPhase++ > 0) return false;
            Input::PointerUp(0, CanvasToScreen(n[0], n[1]));
            return true;
        case ScriptOp::Key: {
            // "Ctrl+Shift+Z": the modifiers go down with the key and up a frame after it.
            std::vector<std::string> keys;
            // Parse has already checked the chord. `Ctrl+Shift+Z` leaves Left Ctrl and Left Shift
            // in `keys` and Z in `rest`.
            std::string_view rest = c.text;
            for (bool more = true; more;) {
                more = false;
                for (std::string_view m : {"Ctrl", "Shift", "Alt"})
                    if (rest.size() > m.size() + 1 && rest.starts_with(m) && rest[m.size()] == '+') {
                        keys.push_back(ModifierKey(m));
                        rest.remove_prefix(m.size() + 1);
                        more = true;
                    }
            }
            switch (mPhase++) {
                case 0:
                    // Modifiers go down before the key, so they are already held when the key
                    // arrives.
                    for (const std::string& k : keys) Input::KeyDown(k);
                    Input::KeyDown(rest);
                    return true;
                case 1: Input::KeyUp(rest); return true;
                case 2:
                    for (const std::string& k : keys) Input::KeyUp(k);
                    // Without modifiers there was nothing to let go, so a plain key ends on this
                    // third call; a chord uses this frame and ends on the fourth.
                    return !keys.empty();
                default: return false;
            }
        }
        case ScriptOp::KeyDown:
            // Held until its keyup: "Shift", "Ctrl" and "Alt" are the left ones.
            if (mPhase++ > 0) return false;
            Input::KeyDown(ModifierKey(c.text));
            return true;
        case ScriptOp::KeyUp:
            if (mPhase++ > 0) return false;
            Input::KeyUp(ModifierKey(c.text));
            return true;
        case ScriptOp::Pad:
            // Down for one frame, up the next, like a key.
            switch (mPhase++) {
                case 0: Input::PadButtonDown(c.text); return true;
                case 1: Input::PadButtonUp(c.text); return true;
                default: return false;
            }
        case ScriptOp::Type:
            // The call after the typing ends the command, which gives the game a frame with the
            // new text before the next command.
            if (mPhase++ > 0) return false;
            if (!ScriptHooks::typeText) {
                Fail(c, "this scene has no input box (ScriptHooks::typeText is not set)");
                return false;
            }
            ScriptHooks::typeText(c.text);
            return true;
        case ScriptOp::Shoot:
            // Tested before the first press, so a scene without a shooter fails with a message;
            // Shoot itself reads the launch point and the camera directly.
            if (mPhase == 0) {
                if (!ScriptHooks::launchPoint) {
                    Fail(c, "this scene does not tell scripts its launch point (ScriptHooks::launchPoint is not set)");
                    return false;
                }
                if (!ScriptHooks::launchPoint() || !Camera::Main()) {
                    Fail(c, "there is no shooter to aim with right now");
                    return false;
                }
                mPhase = 1;
                mShotPhase = 0;
            }
            return Shoot(n[0]);
        // Phase 1 waits for an aim and phase 2 plays the shot. They alternate until the shots
        // asked for are made, botFinished says so, or no aim has come for longer than kBotPatience
        // seconds. None of these endings is a failure.
        case ScriptOp::Bot: {
            if (!ScriptHooks::botShot || !ScriptHooks::launchPoint) {
                Fail(c, "this scene has no bot (ScriptHooks::botShot and launchPoint must be set)");
                return false;
            }
            if (mPhase == 0) {
                mShotsTaken = 0;
                mPhase = 1;
            }
            if (mPhase == 2) {  // a shot in progress
                if (Shoot(mBotAngle)) return true;
                // A shot counts once Shoot has run through its frames. `bot 2` goes back to phase
                // 1 after the first and ends after the second.
                if (++mShotsTaken >= static_cast<int>(n[0])) return false;
                mPhase = 1;
                // Patience starts afresh for each shot; it counts just the frames spent without an
                // aim.
                mElapsedNs = 0;
                return true;
            }
            // Asked between shots, not during one, so a shot under way is played to its end.
            if (ScriptHooks::botFinished && ScriptHooks::botFinished()) return false;
            const auto aim = ScriptHooks::botShot();
            if (!aim || !ScriptHooks::launchPoint() || !Camera::Main()) {
                mElapsedNs += Nanos(dt);
                if (ElapsedSeconds() > kBotPatience) {
                    Log::Warning("ScriptPlayer: the bot stopped after " + std::to_string(mShotsTaken) +
                                 " shots; the game wanted no more");
                    return false;
                }
                return true;
            }
            // Kept for the rest of the shot: the bot is asked once, and the later frames must
            // slide along the same line.
            mBotAngle = *aim;
            mShotPhase = 0;
            mPhase = 2;
            // Sends the press in this same frame. The result can be ignored, since a shot's first
            // phase returns true.
            Shoot(mBotAngle);
            return true;
        }
        case ScriptOp::Screenshot:
            // Takes no frame of its own, so the next command runs at once. Without a callback the
            // command does nothing.
            if (onScreenshot) onScreenshot(c.text);
            return false;
        case ScriptOp::Expect: {
            // `Main/Game` splits into scene `Main` and state `Game`. Without a slash the whole
            // text is the scene, and the empty state skips the state check.
            const std::size_t slash = c.text.find('/');
            const std::string scene = c.text.substr(0, slash);
            const std::string state = slash == std::string::npos ? std::string() : c.text.substr(slash + 1);
            // Sent before the checks, so a failed expectation reports its status too.
            if (onStatus) onStatus(StatusLine());
            if (World::CurrentScene() != scene) {
                Fail(c, "expected scene " + scene + ", but the scene is " + World::CurrentScene());
                return false;
            }
            if (!state.empty()) {
                if (!ScriptHooks::currentState) {
                    Fail(c, "scene " + scene + " does not report its state (ScriptHooks::currentState is not set)");
                    return false;
                }
                const std::string now = ScriptHooks::currentState();
                if (now != state) {
                    Fail(c, "expected state " + state + ", but the state is " + (now.empty() ? "(none)" : now));
                    return false;
                }
            }
            return false;
        }
        case ScriptOp::Quit:
            mDone = true;
            return false;
        case ScriptOp::Background:
            // Both calls come in the same frame, with no frame played in between.
            Application::WentToBackground();
            Application::CameBack();
            return false;
        case ScriptOp::Click:
            if (mPhase == 0) {
                // NAME|NAME...: the first of them that is shown (a result screen's Next, or Retry
                // after a loss). A tool's named widget (the editor's panels) answers first, then
                // the interface.
                std::optional<Vec2> at;
                // Gathers the reason each name was passed over; it is shown when none of them
                // could be clicked.
                std::string why;
                // After the last name `from` lands beyond the size and ends the loop: in
                // `Next|Retry`, 10 characters long, it goes from 0 to 5 to 11.
                for (std::size_t from = 0; !at && from <= c.text.size();) {
                    const std::size_t bar = std::min(c.text.find('|', from), c.text.size());
                    const std::string name = c.text.substr(from, bar - from);
                    from = bar + 1;
                    // A hook that returns true has done the click itself, so phase 1 with its
                    // pointer lift is skipped; phase 2 just ends the command on the next call.
                    if (ScriptHooks::click && ScriptHooks::click(name)) {
                        mPhase = 2;
                        return true;
                    }
                    std::string whyNot;
                    at = ClickPoint(name, whyNot);
                    why += (why.empty() ? "" : "; ") + whyNot;
                }
                if (!at) {
                    Fail(c, why);
                    return false;
                }
                // Remembered so that the finger lifts where it pressed, even if the button moves
                // in between.
                mClickAt = *at;
                Input::PointerMove(0, mClickAt);
                Input::PointerDown(0, mClickAt);
                mPhase = 1;
                return true;
            }
            if (mPhase == 1) {
                Input::PointerUp(0, mClickAt);
                mPhase = 2;
                return true;
            }
            return false;
        case ScriptOp::Scroll:
            if (mPhase++ > 0) return false;
            // MouseWheel is given no position, so the pointer is put over the middle of the canvas
            // first.
            Input::PointerMove(0, Canvas::CanvasToScreen({Canvas::kWidth * 0.5f, Canvas::kHeight * 0.5f}));
            Input::MouseWheel(n[0]);
            return true;
    }
    // Each op returns from its own case, so this is reached just for a value outside the enum.
    return false;
}

// Finds the screen point at which to press a named button, or gives none with the reason in `why`.
// It looks without pressing; Run sends the pointer events.
std::optional<Vec2> ScriptPlayer::ClickPoint(const std::string& name, std::string& why) {
    SceneObject* target = nullptr;
    for (SceneObject* o : UiSystem::DrawOrder())
        if (o->Name() == name) target = o;  // the last drawn is the one on top
    if (!target) {
        why = "there is no visible interface object named '" + name + "'";
        return std::nullopt;
    }
    const Button* button = target->Get<Button>();
    // The name must be that of the object holding the Button. A label inside it has a name of its
    // own and would be turned down here.
    if (!button || !button->interactable || !button->Enabled()) {
        why = "'" + name + "' cannot be pressed";
        return std::nullopt;
    }
    const Rect r = target->Get<UiRect>()->CanvasRect();
    const Vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    // The centre is the one point tested, so a button covered there fails even if its edges show.
    // A hit on something inside the button, such as its label, counts as the button.
    const Graphic* hit = UiSystem::Raycast(centre);
    if (!hit || !(&hit->Object() == target || hit->Object().IsDescendantOf(*target))) {
        why = "'" + name + "' is covered by another object or scrolled out of view";
        return std::nullopt;
    }
    return Canvas::CanvasToScreen(centre);
}

}  // namespace rs
