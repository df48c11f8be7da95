// Arbitrary bytes as the saved progress file beside a fixed key: the store always opens (the
// bytes kept aside when they are not a sound store), never crashes, and takes a save after.
//
// The store's files are kept in memory (platform/settings/StoreFs.h): every step of the open,
// the recovery, the save and its backup runs as it does on disk, only without the disk; and
// SQLite takes its memory from free lists of this harness. What is left is mostly SQLite's own
// work: opening the bytes and checking them, making a new store in their place when they are
// damaged (most inputs), a save and its backup.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/Log.h"
#include "platform/settings/Settings.h"
#include "platform/settings/StoreFs.h"

namespace {

// SQLite's memory from free lists of a few sizes, so that its thousands of small allocations per
// input do not each go through the sanitizer's allocator; the bytes past each request and every
// freed block stay poisoned, so that the store's reads of SQLite's values are still checked.
// A block's header stays poisoned for good (only the unchecked functions below touch it), so that
// a reuse costs one unpoisoning of the request and a release one poisoning of it.
struct Block {
    Block* next;
    std::size_t cls;
    std::size_t size;
    std::size_t pad;  // keeps the payload 16-aligned
};
constexpr std::size_t kClasses = 20;  // 16 bytes to 8 MiB
Block* gFree[kClasses] = {};
// Every block made, where the leak checker sees them (it takes no pointer found in poisoned
// memory, a free block's link, for a reference), up to the end of the process.
std::vector<Block*>& Made() {
    static auto* made = new std::vector<Block*>;
    return *made;
}

// Unchecked by the sanitizer and, where the compiler has it, left out of coverage (a block's size
// class is no finding).
#if defined(__clang__)
#define RS_UNCHECKED __attribute__((no_sanitize("address", "coverage")))
#else
#define RS_UNCHECKED __attribute__((no_sanitize("address")))
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RS_ASAN 1
#endif
#endif
#ifndef RS_ASAN
#define RS_ASAN 0
#endif

// Most of SQLite's requests are a few dozen bytes: their shadow bytes are written here directly,
// as the sanitizer's own poisoning calls would write them (8 bytes a shadow byte, a partial last
// granule holding its count of addressable bytes), at a fraction of the cost of the calls. The
// loops go through a volatile pointer so that no memset call, which the sanitizer would check
// against the shadow itself, stands in for them.
constexpr std::size_t kDirectShadow = 1024;
constexpr std::uint8_t kPoisoned = 0xf7;  // the sanitizer's mark for memory poisoned by the program
std::size_t gShadowOffset = 0;

RS_UNCHECKED volatile std::uint8_t* ShadowOf(const void* p) {
    return reinterpret_cast<volatile std::uint8_t*>((reinterpret_cast<std::uintptr_t>(p) >> 3) + gShadowOffset);
}

// `p` is 8-aligned, and the bytes from p + n to the next granule are poisoned already.
RS_UNCHECKED void Unpoison(void* p, std::size_t n) {
    if (!RS_ASAN) return;
    if (n > kDirectShadow) return ASAN_UNPOISON_MEMORY_REGION(p, n);
    volatile std::uint8_t* shadow = ShadowOf(p);
    const std::size_t whole = n >> 3;
    for (std::size_t i = 0; i < whole; ++i) shadow[i] = 0;
    if (n & 7) shadow[whole] = static_cast<std::uint8_t>(n & 7);
}

RS_UNCHECKED void Poison(void* p, std::size_t n) {
    if (!RS_ASAN) return;
    if (n > kDirectShadow) return ASAN_POISON_MEMORY_REGION(p, n);
    volatile std::uint8_t* shadow = ShadowOf(p);
    for (std::size_t i = 0, granules = (n + 7) >> 3; i < granules; ++i) shadow[i] = kPoisoned;
}

RS_UNCHECKED std::size_t ClassOf(std::size_t n) {
    // The bits of n - 1 above the lowest four (a builtin: the library's would not be inlined here).
    return n <= 16 ? 0 : static_cast<std::size_t>(64 - __builtin_clzll(n - 1)) - 4;
}

RS_UNCHECKED std::size_t Capacity(std::size_t cls) { return std::size_t(16) << cls; }

RS_UNCHECKED void* Take(int bytes) {
    const auto n = static_cast<std::size_t>(bytes);
    const std::size_t c = ClassOf(n);
    // A store of at most 16 KiB never needs more than the largest class: larger requests come
    // from lengths in a damaged file (tens of megabytes, mapped, zeroed and unmapped each time),
    // and are refused, as a device short of memory would, which the store must survive as well.
    if (c >= kClasses) return nullptr;
    Block* b = gFree[c];
    if (b) {
        gFree[c] = b->next;  // the whole block is poisoned since its release
    } else {
        b = static_cast<Block*>(std::malloc(sizeof(Block) + Capacity(c)));
        if (!b) return nullptr;
        b->cls = c;
        Made().push_back(b);
        ASAN_POISON_MEMORY_REGION(b, sizeof(Block) + Capacity(c));
    }
    b->size = n;
    Unpoison(b + 1, n);
    return b + 1;
}

RS_UNCHECKED void Give(void* p) {
    if (!p) return;
    Block* b = static_cast<Block*>(p) - 1;
    b->next = gFree[b->cls];
    gFree[b->cls] = b;
    Poison(p, b->size);  // the rest of the block never was unpoisoned
}

RS_UNCHECKED int SizeOf(void* p) { return static_cast<int>((static_cast<Block*>(p) - 1)->size); }

RS_UNCHECKED void* Resize(void* p, int bytes) {
    void* q = Take(bytes);
    if (!q) return nullptr;
    const int old = SizeOf(p);
    std::memcpy(q, p, static_cast<std::size_t>(std::min(old, bytes)));
    Give(p);
    return q;
}

RS_UNCHECKED int Roundup(int n) { return n; }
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
#if RS_ASAN
    std::size_t scale = 0;
    __asan_get_shadow_mapping(&scale, &gShadowOffset);
    if (scale != 3) std::abort();
#endif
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
    static const std::filesystem::path keyPath = rs::Settings::KeyPathFor(kDb);
    Files().Clear();
    Files().Put(keyPath, {reinterpret_cast<const std::uint8_t*>(key.data()), key.size()});
    Files().Put(kDb, {data, size});
    rs::Settings::ResetStatics();
    if (!rs::Settings::Open(kDb)) std::abort();
    for (const std::string& k : rs::Settings::Keys()) (void)rs::Settings::GetString(k, "");
    rs::Settings::SetInt("Gem", 1);
    if (!rs::Settings::Flush()) std::abort();
    rs::Settings::ResetStatics();
    return 0;
}
