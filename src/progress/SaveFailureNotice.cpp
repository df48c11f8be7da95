/*
 * Receives the settings store's flush failures through a hook, logs each one, and shows a popup
 * unless one is already open or the same text was closed a short while ago.
 */
#include "progress/SaveFailureNotice.h"

#include <limits>

#include "platform/Log.h"
#include "platform/loop/Time.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessagePopup.h"

namespace rs {

namespace {
std::string sClosedText;  // the last message the player closed, and when
double sClosedAt = -std::numeric_limits<double>::infinity();
}  // namespace

void SaveFailureNotice::Install() { Settings::SetSaveFailedHook(&SaveFailureNotice::Report); }

void SaveFailureNotice::Uninstall() { Settings::SetSaveFailedHook(nullptr); }

void SaveFailureNotice::Report(const std::string& error) {
    const std::string text = "Progress could not be saved: " + error;
    Log::Error(text);
    if (MessagePopup::Current()) return;
    if (text == sClosedText && Time::RealTime() - sClosedAt < kQuietSeconds) return;
    // The quiet time runs from the closing, not the opening: closed at 100 s, the same text stays
    // away until 160 s. `text` is captured by value, as the callback may run after Report has
    // returned.
    auto closed = [text] {
        sClosedText = text;
        sClosedAt = Time::RealTime();
    };
    MessagePopup::Show(kTitle, text, "OK", closed, closed);
}

void SaveFailureNotice::ResetStatics() {
    sClosedText.clear();
    sClosedAt = -std::numeric_limits<double>::infinity();
}

}  // namespace rs
