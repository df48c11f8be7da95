#pragma once
// Everything `reefspin play` opens, opened and closed in one place: the window (offscreen when
// there is no display), the sound, the physics world, the save store and the game's global
// objects, and the frame loop's input and render hooks. Closing saves the progress, closes the
// store, empties the world and closes sound and window, whatever way the run ends.
#include <string>
#include <vector>

#include "app/PlayRunner.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "platform/sdl/SdlWindow.h"

namespace rs {
class ScriptPlayer;
}

namespace rs::app {

class WindowSession {
public:
    WindowSession() = default;
    ~WindowSession() { Close(); }
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // Opens it all; 0, or the exit status after printing what failed (what was opened is closed).
    int Open(const PlayOptions& options, bool noDisplay);
    // Progress that could not be recovered at the start is told in a message over the scene.
    void TellLostProgress();
    // Input: the device's events, then the script's (when given), then the interface. Render:
    // the frame, the pictures asked for, then the present.
    void InstallFrameHooks(ScriptPlayer* script);
    // False when the progress could not be saved at the quit (said on the terminal), or could
    // not be recovered at the start.
    bool Close();

    bool WindowOpen() const { return mWindowOpen; }
    // Drawn to memory: nobody watches.
    bool Offscreen() const { return mOffscreen; }
    // The last frame was presented in step with the display.
    bool PresentedWithVsync() const { return mPresented && mWindow.VsyncActive(); }
    // The last frame drew something new (and showed it).
    bool LastFrameChanged() const { return mPresented; }

    // Saves the frame being made to a PNG file once it is drawn.
    void RequestScreenshot(const std::string& file) { mPendingShots.push_back(file); }
    // Draws the current state again and saves it at once.
    void SaveScreenshotNow(const std::string& file);
    // The pictures that could not be written.
    const std::vector<std::string>& FailedScreenshots() const { return mFailedShots; }

private:
    void Save(const std::string& file);
    // The advertising side: the saved switch and address from the options, then the services.
    void InstallAds(const PlayOptions& o);

    sdl::SdlWindow mWindow;
    sdl::SdlAudioBackend mAudio;
    bool mOpened = false, mSound = false, mStore = false, mGame = false, mLostProgress = false;
    bool mOffscreen = false, mWindowOpen = false, mPresented = true;
    // Frames since the loading screen handed over (a run without it starts its script at once).
    static constexpr int kSettleFrames = 3;
    int mFramesPastLoading = kSettleFrames;
    std::vector<std::string> mPendingShots, mFailedShots;
};

}  // namespace rs::app
