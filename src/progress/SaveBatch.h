#pragma once
// Groups the saves of one player action (a reward paid with its claim, gems taken with the items
// they bought) into one flush of the settings store, so that the action is kept whole or not at
// all when the game dies half-way. Savers call FlushUnlessHeld() where they would flush; while a
// SaveBatch lives the flush waits for the batch's end.
namespace rs {

class SaveBatch {
public:
    SaveBatch();
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

    // Flushes now unless a batch is open; false when the flush failed.
    static bool FlushUnlessHeld();
    static bool Held();
    static void ResetStatics();
};

}  // namespace rs
