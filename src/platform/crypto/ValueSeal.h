#pragma once
// Sealed values: a value enciphered and authenticated with AES-256-GCM under a 32-byte key, with
// a fresh random nonce for each seal and the value's name bound into the check, so that a value
// copied under another name, flipped by a bit or read with another key fails to open.
//
// Blob layout: format byte, 12-byte nonce, cipher text, 16-byte tag. This is the one module that
// uses nettle for the settings store; the static data cipher lives beside it in FileDes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rs {

using SealKey = std::array<std::uint8_t, 32>;

// Fills `out` from the system's random source; false when there is none.
bool RandomBytes(std::span<std::uint8_t> out);

// `context` names the kind of store (bound into every value); `name` the value's key.
// Empty when no random nonce could be had.
std::string SealValue(const SealKey& key, std::string_view context, std::string_view name, std::string_view plain);
// The plain bytes, or nothing when the blob is malformed or fails its check.
std::optional<std::string> OpenSealedValue(const SealKey& key, std::string_view context, std::string_view name,
                                           std::span<const std::uint8_t> blob);

}  // namespace rs
