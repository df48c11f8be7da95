/*
 * Seals and opens values with AES-256-GCM. SealValue draws a nonce, enciphers the text and appends
 * a tag over the cipher text and the associated data. OpenSealedValue rebuilds that data from
 * context and name, deciphers, and hands out the text only if the tag matches, so both must agree
 * on the blob layout and on AssociatedData.
 */
#include "platform/crypto/ValueSeal.h"

#include <nettle/gcm.h>
#include <nettle/memops.h>
#include <sys/random.h>

#include <cerrno>

namespace rs {
namespace {

constexpr std::size_t kNonceSize = GCM_IV_SIZE;
constexpr std::size_t kTagSize = GCM_DIGEST_SIZE;
constexpr std::uint8_t kFormatVersion = 1;

std::string AssociatedData(std::string_view context, std::string_view name) {
    std::string ad(context);
    // The zero byte marks where context ends, so "ab" with "c" and "a" with "bc" give different
    // data, provided context holds no zero byte itself.
    ad.push_back('\0');
    ad.push_back(static_cast<char>(kFormatVersion));
    ad.append(name);
    return ad;
}

const std::uint8_t* Bytes(std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

}  // namespace

bool RandomBytes(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        // A call may bring fewer bytes than asked or be interrupted by a signal, so the loop asks
        // again for the rest.
        ssize_t n = getrandom(out.data() + done, out.size() - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string SealValue(const SealKey& key, std::string_view context, std::string_view name, std::string_view plain) {
    const std::string ad = AssociatedData(context, name);
    // Five bytes of text make 1 + 12 + 5 + 16 = 34; even an empty text makes 29, so an empty
    // result can only mean failure.
    std::string blob(1 + kNonceSize + plain.size() + kTagSize, '\0');
    auto* out = reinterpret_cast<std::uint8_t*>(blob.data());
    out[0] = kFormatVersion;
    if (!RandomBytes({out + 1, kNonceSize})) return {};
    gcm_aes256_ctx ctx;
    gcm_aes256_set_key(&ctx, key.data());
    gcm_aes256_set_iv(&ctx, kNonceSize, out + 1);
    // GCM takes the associated data before the text, and the tag can be made only after both.
    gcm_aes256_update(&ctx, ad.size(), Bytes(ad));
    gcm_aes256_encrypt(&ctx, plain.size(), out + 1 + kNonceSize, Bytes(plain));
    gcm_aes256_digest(&ctx, kTagSize, out + 1 + kNonceSize + plain.size());
    return blob;
}

std::optional<std::string> OpenSealedValue(const SealKey& key, std::string_view context, std::string_view name,
                                           std::span<const std::uint8_t> blob) {
    // The size is tested first, so that blob[0] exists and the subtraction below cannot wrap.
    if (blob.size() < 1 + kNonceSize + kTagSize || blob[0] != kFormatVersion) return std::nullopt;
    const std::size_t textSize = blob.size() - 1 - kNonceSize - kTagSize;
    const std::string ad = AssociatedData(context, name);
    std::string plain(textSize, '\0');
    std::uint8_t tag[kTagSize];
    gcm_aes256_ctx ctx;
    gcm_aes256_set_key(&ctx, key.data());
    gcm_aes256_set_iv(&ctx, kNonceSize, blob.data() + 1);
    gcm_aes256_update(&ctx, ad.size(), Bytes(ad));
    gcm_aes256_decrypt(&ctx, textSize, reinterpret_cast<std::uint8_t*>(plain.data()), blob.data() + 1 + kNonceSize);
    gcm_aes256_digest(&ctx, kTagSize, tag);
    // The comparison takes the same time wherever the tags differ.
    if (!memeql_sec(tag, blob.data() + 1 + kNonceSize + textSize, kTagSize)) return std::nullopt;
    return plain;
}

}  // namespace rs
