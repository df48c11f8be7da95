#pragma once
// The cipher of the static data files: DES in cipher-block-chaining mode with PKCS#7 padding.
// The game reads its shipped tables with the built-in key and vector, whatever the environment
// holds. Only the data tools replace them for a run (SetKey/SetIV, from their --key / --iv
// options or $REEFSPIN_DATA_KEY / $REEFSPIN_DATA_IV).
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/MemoryStream.h"

namespace rs {

using DesBlock = std::array<std::uint8_t, 8>;

// A strict decryption: either all plain bytes, or the bytes before the failing block and its text.
struct DesResult {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty when the whole input deciphered with valid padding
    bool Ok() const { return error.empty(); }
};

class FileDes {
public:
    // The key and vector in use: the built-in pair unless a tool set another.
    static const DesBlock& Key();
    static const DesBlock& IV();
    static void SetKey(const DesBlock& key);
    static void SetIV(const DesBlock& iv);
    // Back to the built-in pair.
    static void ResetKeys();

    // "0123456789abcdef" -> 8 bytes; none unless exactly 16 hex digits.
    static std::optional<DesBlock> ParseHexBlock(std::string_view hex);

    // Game side. Never fails: a bad block stops the deciphering, its text is logged (naming
    // sourceName), and the bytes deciphered before it are returned.
    static MemoryStream DecryptDataToStream(std::span<const std::uint8_t> inData, std::string_view sourceName = "data");
    // None (logged) when the file cannot be read.
    static std::optional<MemoryStream> DecryptFileToStream(const std::filesystem::path& inFile);
    // Authoring side: enciphers inFileName into outFileName (replaced); deletes the source when asked.
    // False (logged) on any failure; the output is then removed.
    static bool EncryptFile(const std::filesystem::path& inFileName, const std::filesystem::path& outFileName,
                            bool deleteSource);
    static void CloseStream();
    static bool IsStreamOpen();

    // Pure helpers with an explicit pair, for tools and tests.
    static std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> plain, const DesBlock& key, const DesBlock& iv);
    static DesResult Decrypt(std::span<const std::uint8_t> cipher, const DesBlock& key, const DesBlock& iv);
    static std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> plain) { return Encrypt(plain, Key(), IV()); }
    static DesResult Decrypt(std::span<const std::uint8_t> cipher) { return Decrypt(cipher, Key(), IV()); }

private:
    struct DecryptStream;
    // The decryptor of the file being read; none between loads.
    static std::unique_ptr<DecryptStream> cStream;
};

}  // namespace rs
