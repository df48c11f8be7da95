/*
 * Counts the open batches in one shared depth, so nested batches flush once, when the outermost
 * ends.
 */
#include "progress/SaveBatch.h"

#include "platform/settings/Settings.h"

namespace rs {
namespace {
int& Depth() {
    static int depth = 0;
    return depth;
}
}  // namespace

SaveBatch::SaveBatch() { ++Depth(); }

SaveBatch::~SaveBatch() {
    if (--Depth() == 0) Settings::Flush();
}

// True while held means only that the flush is put off, not that it succeeded.
bool SaveBatch::FlushUnlessHeld() { return Held() ? true : Settings::Flush(); }
bool SaveBatch::Held() { return Depth() > 0; }
void SaveBatch::ResetStatics() { Depth() = 0; }

}  // namespace rs
