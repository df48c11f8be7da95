#pragma once
// Global lists of callbacks that interface parts subscribe to (the gem counters, the shop).
#include <functional>

namespace rs {

class GameDelegates {
public:
    using GemChange = std::function<void(int newGemCount)>;

    // Returns an id for RemoveOnGemChange.
    static int AddOnGemChange(GemChange callback);
    static void RemoveOnGemChange(int id);
    static bool HasOnGemChange();
    static void InvokeOnGemChange(int newGemCount);

    static void ResetStatics();
};

}  // namespace rs
