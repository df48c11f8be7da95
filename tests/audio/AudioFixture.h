/*
 * Runs each audio test in a fresh world with reset settings, against a silent backend that records
 * what was asked of it. TearDown clears the world while the backend is still installed, then
 * uninstalls it, because the backend is a member and dies with the fixture.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/loop/FrameLoop.h"
#include "platform/settings/Settings.h"
#include "world/FreshWorld.h"

// A silent back end that also remembers which channels were stopped.
class RecordingBackend : public rs::NullAudioBackend {
public:
    std::vector<int> stopped;
    void Stop(int channel) override {
        stopped.push_back(channel);
        // Recorded first, then passed on, so the base class handles the stop as usual.
        NullAudioBackend::Stop(channel);
    }
};

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        rs::FreshWorld();
        rs::Settings::ResetStatics();
        rs::AudioBackend::Install(&backend);
    }
    void TearDown() override {
        rs::FreshWorld();
        rs::AudioBackend::Install(nullptr);
        rs::Settings::ResetStatics();
    }
    static void Frame() { rs::FrameLoop::Frame(1.0f / 60.0f); }
    static void Frames(int n) { rs::FrameLoop::RunFrames(n); }
    // Requests for one clip.
    std::vector<rs::NullAudioBackend::Request> RequestsFor(const std::string& clip) const {
        std::vector<rs::NullAudioBackend::Request> out;
        for (const auto& r : backend.Requests())
            if (r.clip == clip) out.push_back(r);
        return out;
    }
    RecordingBackend backend;
};
