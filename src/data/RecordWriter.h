/*
 * Turns a record into binary output through call operators picked by each field's type. A record's
 * Fields() calls the writer once per stored field with a name and a value; the name is ignored, so
 * only the order and types of the calls shape the output. Values go straight to the BinaryWriter,
 * and arrays get a 16-bit count in front.
 */
#pragma once
// Writes one record's fields in the order its Fields() lists them: the inverse of RecordReader.
// Number arrays are written at full capacity; text arrays up to their last present text.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "data/BinaryWriter.h"

namespace rs {

class RecordWriter {
public:
    explicit RecordWriter(BinaryWriter& writer) : mWriter(writer) {}

    void operator()(std::string_view, std::uint16_t v) { mWriter.WriteUInt16(v); }
    void operator()(std::string_view, std::int32_t v) { mWriter.WriteInt32(v); }
    void operator()(std::string_view, float v) { mWriter.WriteSingle(v); }
    void operator()(std::string_view, bool v) { mWriter.WriteBoolean(v); }
    void operator()(std::string_view, const std::string& v) { mWriter.WriteString(v); }

    template <class E>
        requires std::is_enum_v<E>
    void operator()(std::string_view, E v) {
        // Enums take 16 bits whatever their underlying type, so enumerators must fit in 0 to
        // 65535.
        mWriter.WriteUInt16(static_cast<std::uint16_t>(v));
    }

    template <class T, std::size_t N>
    void operator()(std::string_view, const std::array<T, N>& arr) {
        // Only absent texts at the end are cut: {"a", none, none} writes count 1, {none, "b",
        // none} writes count 2, and three absent texts write count 0.
        std::size_t count = N;
        if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            while (count > 0 && !arr[count - 1]) --count;
        }
        mWriter.WriteUInt16(static_cast<std::uint16_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            // A gap before the last present text becomes an empty string, which keeps the later
            // texts at their index.
            if constexpr (std::is_same_v<T, std::optional<std::string>>) mWriter.WriteString(arr[i].value_or(""));
            else if constexpr (std::is_same_v<T, float>) mWriter.WriteSingle(arr[i]);
            else if constexpr (std::is_same_v<T, std::uint16_t>) mWriter.WriteUInt16(arr[i]);
            else if constexpr (std::is_same_v<T, std::int32_t>) mWriter.WriteInt32(arr[i]);
            else static_assert(sizeof(T) == 0, "no writer for this array element");
        }
    }

private:
    BinaryWriter& mWriter;
};

}  // namespace rs
