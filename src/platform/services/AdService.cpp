/*
 * Holds up to two advertising services in one shared slot pair and hands out a do-nothing service
 * for an empty slot, so callers need no null check.
 */
#include "platform/services/AdService.h"

namespace rs {
namespace {

struct Installed {
    std::shared_ptr<IAdService> first, second;
};

// Built on first use, so it is ready even when called during static initialisation.
Installed& Current() {
    static Installed s;
    return s;
}

IAdService& Null() {
    static NullAdService none;
    return none;
}

}  // namespace

const char* AdKindName(AdKind kind) {
    switch (kind) {
    case AdKind::Banner: return "banner";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
    case AdKind::AppOpen: return "appopen";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

const char* AdEndName(AdEnd end) {
    switch (end) {
    case AdEnd::Finished: return "finished";
    case AdEnd::Skipped: return "skipped";
    case AdEnd::Failed: return "failed";
    }
    return "?";
}

// The slot is read on each call. Do not keep the reference across Set or ResetStatics, which may
// release the service behind it.
IAdService& AdServices::First() { return Current().first ? *Current().first : Null(); }
IAdService& AdServices::Second() { return Current().second ? *Current().second : Null(); }

void AdServices::Set(std::shared_ptr<IAdService> first, std::shared_ptr<IAdService> second) {
    Current().first = std::move(first);
    Current().second = std::move(second);
}

bool AdServices::Installed() { return Current().first || Current().second; }

void AdServices::ResetStatics() { Current() = {}; }

}  // namespace rs
