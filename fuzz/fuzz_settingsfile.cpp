// Arbitrary bytes as the saved progress file beside a fixed key: the store always opens (the
// bytes kept aside when they are not a sound store), never crashes, and takes a save after.
//
// The store's files are kept in memory (platform/settings/StoreFs.h): every step of the open,
// the recovery, the save and its backup runs as it does on disk, only without the disk; and
// SQLite takes its memory from free lists of this harness. Ten million inputs take minutes.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <sqlite3.h>

#include "platform/Log.h"
#include "platform/settings/Settings.h"
#include "platform/settings/StoreFs.h"

namespace {

// SQLite's memory from free lists of a few sizes, so that its thousands of small allocations per
// input do not each go through the sanitizer's allocator; the bytes past each request and every
// freed block stay poisoned, so that the store's reads of SQLite's values are still checked.
struct Block {
    Block* next;
    std::size_t cls;
    std::size_t size;
    std::size_t pad;  // keeps the payload 16-aligned
};
constexpr std::size_t kClasses = 20;  // 16 bytes to 8 MiB
Block* gFree[kClasses] = {};

std::size_t ClassOf(std::size_t n) {
    std::size_t c = 0;
    while (c < kClasses && (std::size_t(16) << c) < n) ++c;
    return c;
}

void* Take(int bytes) {
    const auto n = static_cast<std::size_t>(bytes);
    const std::size_t c = ClassOf(n);
    // A store of at most 16 KiB never needs more than the largest class: larger requests come
    // from lengths in a damaged file (tens of megabytes, mapped, zeroed and unmapped each time),
    // and are refused, as a device short of memory would, which the store must survive as well.
    if (c >= kClasses) return nullptr;
    Block* b = gFree[c];
    if (b) {
        ASAN_UNPOISON_MEMORY_REGION(b, sizeof(Block));
        gFree[c] = b->next;
    } else {
        b = static_cast<Block*>(std::malloc(sizeof(Block) + (std::size_t(16) << c)));
        if (!b) return nullptr;
        b->cls = c;
    }
    b->size = n;
    ASAN_UNPOISON_MEMORY_REGION(b + 1, n);
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(b + 1) + n, (std::size_t(16) << c) - n);
    ASAN_POISON_MEMORY_REGION(b, sizeof(Block));
    return b + 1;
}

Block* HeaderOf(void* p) {
    Block* b = static_cast<Block*>(p) - 1;
    ASAN_UNPOISON_MEMORY_REGION(b, sizeof(Block));
    return b;
}

void Give(void* p) {
    if (!p) return;
    Block* b = HeaderOf(p);
    b->next = gFree[b->cls];
    gFree[b->cls] = b;
    ASAN_POISON_MEMORY_REGION(b, sizeof(Block) + (std::size_t(16) << b->cls));
}

int SizeOf(void* p) {
    Block* b = HeaderOf(p);
    const auto n = static_cast<int>(b->size);
    ASAN_POISON_MEMORY_REGION(b, sizeof(Block));
    return n;
}

void* Resize(void* p, int bytes) {
    void* q = Take(bytes);
    if (!q) return nullptr;
    const int old = SizeOf(p);
    std::memcpy(q, p, static_cast<std::size_t>(std::min(old, bytes)));
    Give(p);
    return q;
}

int Roundup(int n) { return n; }
int Init(void*) { return SQLITE_OK; }
void Shutdown(void*) {}

const sqlite3_mem_methods kSqliteMemory = {Take, Give, Resize, SizeOf, Roundup, Init, Shutdown, nullptr};

rs::store_fs::MemoryFiles& Files() {
    static rs::store_fs::MemoryFiles files;
    return files;
}

const std::filesystem::path kDb = "/data/progress.db";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // One thread: SQLite's mutexes are no-ops.
    sqlite3_config(SQLITE_CONFIG_SINGLETHREAD);
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_config(SQLITE_CONFIG_MALLOC, &kSqliteMemory);
    sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 0, 0);
    rs::Log::SetConsoleEnabled(false);
    rs::store_fs::Use(&Files());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The key the seeds were sealed with: 32 bytes of 'k'.
    static const std::string key(32, 'k');
    Files().Clear();
    Files().Put(rs::Settings::KeyPathFor(kDb), {reinterpret_cast<const std::uint8_t*>(key.data()), key.size()});
    Files().Put(kDb, {data, size});
    rs::Settings::ResetStatics();
    if (!rs::Settings::Open(kDb)) std::abort();
    for (const std::string& k : rs::Settings::Keys()) (void)rs::Settings::GetString(k, "");
    rs::Settings::SetInt("Gem", 1);
    if (!rs::Settings::Flush()) std::abort();
    rs::Settings::ResetStatics();
    return 0;
}
