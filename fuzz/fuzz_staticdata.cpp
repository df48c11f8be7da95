// Arbitrary bytes through the static data paths: decipher-and-load as the game does, the record
// loop over a plain stream, and the strict dump of the data tool. The first byte picks the table
// (low bits) and whether the rest is enciphered (bit 3).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/DataTableTool.h"
#include "data/StaticDataGame.h"
#include "platform/Log.h"
#include "platform/crypto/FileDes.h"

namespace {

template <class T>
void Load(const char* name, rs::MemoryStream stream) {
    rs::DataTable<T> table;
    try {
        rs::StaticDataGame::LoadFromStream<T>(name, std::move(stream), table);
    } catch (const rs::StaticDataError&) {
        // A duplicate id or an over-long array: the load of this file fails, as it should.
    }
    for (const T& record : table) {
        if (table.Find(record.mID) != &record) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        rs::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    const std::span<const std::uint8_t> body(data + 1, size - 1);
    const auto kind = rs::DataTableTool::kKinds[(mode & 7) % rs::DataTableTool::kKinds.size()];

    std::vector<std::uint8_t> plain;
    if (mode & 8) {
        rs::MemoryStream s = rs::FileDes::DecryptDataToStream(body, "fuzz.bytes");
        plain = s.Bytes();
    } else {
        plain.assign(body.begin(), body.end());
    }
    rs::MemoryStream stream{std::vector<std::uint8_t>(plain)};
    switch (kind) {
        case rs::DataTableKind::Guide: Load<rs::GuideData>("Guide.bytes", std::move(stream)); break;
        case rs::DataTableKind::Item: Load<rs::ItemData>("Item.bytes", std::move(stream)); break;
        case rs::DataTableKind::Level: Load<rs::LevelData>("Level.bytes", std::move(stream)); break;
        case rs::DataTableKind::Lock: Load<rs::LockData>("Lock.bytes", std::move(stream)); break;
        case rs::DataTableKind::Strings: Load<rs::StringsData>("Strings.bytes", std::move(stream)); break;
        case rs::DataTableKind::TaskStep: Load<rs::TaskStepData>("TaskStep.bytes", std::move(stream)); break;
    }
    if (rs::FileDes::IsStreamOpen()) __builtin_trap();  // every load closes the decryptor

    std::string json;
    (void)rs::DataTableTool::DumpPlain(kind, plain, "fuzz.bytes", json);
    return 0;
}
