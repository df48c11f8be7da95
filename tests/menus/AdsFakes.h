#pragma once
// A scripted advertising service and a recording analytics service for the advertising tests:
// the service holds or lacks adverts, can or cannot show them, and writes every call into a
// journal shared with the other fake, so the order of hides, shows and events can be checked.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/AdService.h"
#include "platform/services/AnalyticsService.h"

namespace rs::test {

using Journal = std::vector<std::string>;

class FakeAdService final : public IAdService {
public:
    FakeAdService(std::string name, std::shared_ptr<Journal> journal) : mName(std::move(name)), mJournal(std::move(journal)) {}
    bool held = true;   // IsLoaded
    bool ready = true;  // CanShow, when held
    std::string Name() const override { return mName; }
    void Load() override { mJournal->push_back(mName + ".load"); }
    bool IsLoaded(AdKind) const override { return held; }
    bool CanShow(AdKind) const override { return held && ready && !mShown; }
    bool Show(AdKind kind, AdEndHandler onEnd) override {
        if (!CanShow(kind)) return false;
        mJournal->push_back(mName + ".show " + AdKindName(kind));
        mShown = true;
        mPending = std::move(onEnd);
        return true;
    }
    void ShowBanner() override {
        mBanner = true;
        mJournal->push_back(mName + ".banner");
    }
    void HideBanner() override {
        mBanner = false;
        mJournal->push_back(mName + ".hidebanner");
    }
    bool BannerShown() const override { return mBanner; }
    bool FullScreenShown() const override { return mShown; }
    // The advert on screen ends.
    void End(AdEnd end) {
        mShown = false;
        auto h = std::move(mPending);
        mPending = nullptr;
        if (h) h(end);
    }

private:
    std::string mName;
    std::shared_ptr<Journal> mJournal;
    bool mShown = false, mBanner = false;
    AdEndHandler mPending;
};

class JournalAnalytics final : public IAnalyticsService {
public:
    explicit JournalAnalytics(std::shared_ptr<Journal> journal) : mJournal(std::move(journal)) {}
    void LogEvent(const std::string& name, const AnalyticsParams&) override { mJournal->push_back("event " + name); }

private:
    std::shared_ptr<Journal> mJournal;
};

}  // namespace rs::test
