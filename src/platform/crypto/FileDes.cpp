/*
 * Enciphers and deciphers data with DES-CBC and PKCS#7 padding, in memory or from file to file.
 * Calls without an explicit pair take key and vector from one process-wide state, which loads the
 * built-in pair on first use. Decryption runs through DecryptWith, which deciphers a copy of the
 * input, checks the padding and cuts the result to size. The stream calls log its error, wrap the
 * bytes in a MemoryStream and leave their decryptor in cStream until CloseStream or the next load.
 */
#include "platform/crypto/FileDes.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/Log.h"

namespace rs {
namespace {

// The pair the game ships with. The only place these values stand; everything else asks Key()/IV().
constexpr DesBlock kDefaultKey{0x52, 0x65, 0x65, 0x66, 0x53, 0x70, 0x69, 0x6E};
constexpr DesBlock kDefaultIV{0x1F, 0x2E, 0x3D, 0x4C, 0x5B, 0x6A, 0x79, 0x88};

constexpr std::size_t kBlock = DES_BLOCK_SIZE;
// This is 32 whole blocks, so in EncryptFile a full read leaves no bytes over.
constexpr std::size_t kChunk = 256;

struct KeyState {
    bool configured = false;
    DesBlock key{};
    DesBlock iv{};
};

KeyState& Keys() {
    static KeyState state;
    return state;
}

// The built-in pair is loaded before the first get or set. Setting only the key therefore keeps
// the built-in vector, and a later read does not overwrite the key that was set.
KeyState& ConfiguredKeys() {
    KeyState& s = Keys();
    if (!s.configured) {
        s.key = kDefaultKey;
        s.iv = kDefaultIV;
        s.configured = true;
    }
    return s;
}

// The chaining state of one direction of DES-CBC.
struct CbcState {
    des_ctx ctx{};
    // Each call leaves the last cipher block here, so the next call carries on the same message; a
    // new message needs a new CbcState.
    std::uint8_t iv[kBlock]{};
    CbcState(const DesBlock& key, const DesBlock& ivIn) {
        // Weak keys are accepted, as other DES tools accept them; parity bits are ignored.
        (void)des_set_key(&ctx, key.data());
        std::memcpy(iv, ivIn.data(), kBlock);
    }
    ~CbcState() {
        // Leave no key schedule behind in freed memory.
        volatile std::uint8_t* p = reinterpret_cast<volatile std::uint8_t*>(&ctx);
        for (std::size_t i = 0; i < sizeof ctx; ++i) p[i] = 0;
    }
    CbcState(const CbcState&) = delete;
    CbcState& operator=(const CbcState&) = delete;
    // Works in place, and length must be a multiple of 8. The nettle routine calls the cipher
    // through a general function type, hence the cast.
    void Encrypt(std::uint8_t* data, std::size_t length) {
        cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_encrypt), kBlock, iv, length, data, data);
    }
    void Decrypt(std::uint8_t* data, std::size_t length) {
        cbc_decrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_decrypt), kBlock, iv, length, data, data);
    }
};

}  // namespace

struct FileDes::DecryptStream {
    CbcState state;
    DecryptStream(const DesBlock& key, const DesBlock& iv) : state(key, iv) {}
};

std::unique_ptr<FileDes::DecryptStream> FileDes::cStream;

const DesBlock& FileDes::Key() { return ConfiguredKeys().key; }
const DesBlock& FileDes::IV() { return ConfiguredKeys().iv; }

void FileDes::SetKey(const DesBlock& key) {
    ConfiguredKeys().key = key;
}

void FileDes::SetIV(const DesBlock& iv) {
    ConfiguredKeys().iv = iv;
}

void FileDes::ResetKeys() {
    // Only the flag is cleared; the built-in pair is copied in at the next Key(), IV(), SetKey()
    // or SetIV().
    Keys().configured = false;
}

std::optional<DesBlock> FileDes::ParseHexBlock(std::string_view hex) {
    if (hex.size() != 16) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    DesBlock out{};
    for (std::size_t i = 0; i < 8; ++i) {
        const int hi = nibble(hex[2 * i]);
        const int lo = nibble(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return out;
}

std::vector<std::uint8_t> FileDes::Encrypt(std::span<const std::uint8_t> plain, const DesBlock& key,
                                           const DesBlock& iv) {
    // From 1 to 8, never 0: 5 bytes get three bytes of value 3, and 8 bytes get a whole block of
    // 8s, so the last byte tells how much to remove.
    const std::size_t pad = kBlock - plain.size() % kBlock;
    std::vector<std::uint8_t> out(plain.begin(), plain.end());
    out.insert(out.end(), pad, static_cast<std::uint8_t>(pad));
    CbcState state(key, iv);
    state.Encrypt(out.data(), out.size());
    return out;
}

namespace {

DesResult DecryptWith(CbcState& state, std::span<const std::uint8_t> cipher) {
    DesResult result;
    const std::size_t whole = cipher.size() / kBlock * kBlock;
    result.bytes.assign(cipher.begin(), cipher.begin() + static_cast<std::ptrdiff_t>(whole));
    state.Decrypt(result.bytes.data(), result.bytes.size());
    // The last whole block carries the padding, so it is only given out once it checks.
    if (whole == 0) {
        result.error = "the data is empty; a data file holds at least one block of 8 bytes";
        return result;
    }
    if (whole != cipher.size()) {
        result.bytes.resize(whole - kBlock);
        result.error = "the input is not a whole number of 8-byte blocks (" + std::to_string(cipher.size()) +
                       " bytes); the data is truncated";
        return result;
    }
    const std::uint8_t pad = result.bytes.back();
    // The range is tested first, so the loop stays within the last block; with pad 3 it compares
    // the last three bytes with 3.
    bool padOk = pad >= 1 && pad <= kBlock;
    for (std::size_t i = 0; padOk && i < pad; ++i) padOk = result.bytes[whole - 1 - i] == pad;
    if (!padOk) {
        result.bytes.resize(whole - kBlock);
        result.error = "padding is invalid and cannot be removed (wrong key or damaged data)";
        return result;
    }
    // A single block that is all padding leaves zero bytes and no error, which is how an empty
    // plain text comes back.
    result.bytes.resize(whole - pad);
    return result;
}

}  // namespace

DesResult FileDes::Decrypt(std::span<const std::uint8_t> cipher, const DesBlock& key, const DesBlock& iv) {
    CbcState state(key, iv);
    return DecryptWith(state, cipher);
}

MemoryStream FileDes::DecryptDataToStream(std::span<const std::uint8_t> inData, std::string_view sourceName) {
    cStream = std::make_unique<DecryptStream>(Key(), IV());
    DesResult result = DecryptWith(cStream->state, inData);
    if (!result.Ok()) {
        Log::Error("FileDes: " + std::string(sourceName) + ": " + result.error + "; kept the " +
                   std::to_string(result.bytes.size()) + " bytes deciphered before it");
    }
    return MemoryStream(std::move(result.bytes));
}

std::optional<MemoryStream> FileDes::DecryptFileToStream(const std::filesystem::path& inFile) {
    std::ifstream in(inFile, std::ios::binary);
    if (!in) {
        Log::Error("FileDes: cannot open " + inFile.string());
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        Log::Error("FileDes: cannot read " + inFile.string());
        return std::nullopt;
    }
    return DecryptDataToStream(bytes, inFile.string());
}

bool FileDes::EncryptFile(const std::filesystem::path& inFileName, const std::filesystem::path& outFileName,
                          bool deleteSource) {
    std::error_code ec;
    // Must come before the remove below, which would delete the source. When the output does not
    // exist yet, equivalent returns false with ec set, and the work goes on.
    if (std::filesystem::equivalent(inFileName, outFileName, ec)) {
        Log::Error("FileDes.EncryptFile: input and output are the same file: " + inFileName.string());
        return false;
    }
    // Opened before the old output is removed, so a source that cannot be opened leaves that
    // output in place.
    std::ifstream in(inFileName, std::ios::binary);
    if (!in) {
        Log::Error("FileDes.EncryptFile: cannot open " + inFileName.string());
        return false;
    }
    std::filesystem::remove(outFileName, ec);
    std::ofstream out(outFileName, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Error("FileDes.EncryptFile: cannot create " + outFileName.string());
        return false;
    }
    CbcState state(Key(), IV());
    std::vector<std::uint8_t> buffer;
    std::uint8_t chunk[kChunk];
    while (in) {
        in.read(reinterpret_cast<char*>(chunk), kChunk);
        // A short read at the end of the file sets the fail bit and ends the loop, but gcount
        // still tells how many bytes it brought.
        buffer.insert(buffer.end(), chunk, chunk + in.gcount());
        const std::size_t whole = buffer.size() / kBlock * kBlock;
        if (whole == 0) continue;
        state.Encrypt(buffer.data(), whole);
        out.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(whole));
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(whole));
    }
    const bool readFailed = in.bad();
    // The buffer now holds 0 to 7 bytes: a 300-byte file leaves 4 and gets 4 of padding, a
    // 256-byte file leaves none and gets 8.
    const std::size_t pad = kBlock - buffer.size();
    buffer.insert(buffer.end(), pad, static_cast<std::uint8_t>(pad));
    state.Encrypt(buffer.data(), buffer.size());
    out.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    // Closing flushes what is still buffered, so a late write error shows in the test of out
    // below.
    out.close();
    in.close();
    if (readFailed || !out) {
        Log::Error("FileDes.EncryptFile: failed writing " + outFileName.string() + " from " + inFileName.string());
        std::filesystem::remove(outFileName, ec);
        return false;
    }
    // The source goes only after the output is written and closed; if it cannot be deleted, the
    // output stays and the call returns false.
    if (deleteSource && !std::filesystem::remove(inFileName, ec)) {
        Log::Error("FileDes.EncryptFile: cannot delete " + inFileName.string() + ": " + ec.message());
        return false;
    }
    return true;
}

void FileDes::CloseStream() {
    cStream.reset();
}

bool FileDes::IsStreamOpen() {
    return cStream != nullptr;
}

}  // namespace rs
