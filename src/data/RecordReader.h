/*
 * Acts as the visitor for a record's Fields(): each call picks an overload by the field's type and
 * takes the next value from the stream. Nothing in the stream is matched against the names, so a
 * changed field order or type shifts every later value. Each overload sets the field name before
 * reading, so the reader already holds it if the read fails.
 */
#pragma once
// Reads one record's fields, in the order its Fields() lists them, from a BinaryReader.
// Arrays are a uint16 count and that many elements; a count above the capacity fails at the
// first element past it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "data/BinaryReader.h"
#include "data/StaticDataError.h"

namespace rs {

class RecordReader {
public:
    explicit RecordReader(BinaryReader& reader) : mReader(reader) {}

    void operator()(std::string_view name, std::uint16_t& v) { mReader.SetField(name); v = mReader.ReadUInt16(); }
    void operator()(std::string_view name, std::int32_t& v) { mReader.SetField(name); v = mReader.ReadInt32(); }
    void operator()(std::string_view name, float& v) { mReader.SetField(name); v = mReader.ReadSingle(); }
    void operator()(std::string_view name, bool& v) { mReader.SetField(name); v = mReader.ReadBoolean(); }
    void operator()(std::string_view name, std::string& v) { mReader.SetField(name); v = mReader.ReadString(); }

    // Enums are stored as uint16 whatever their underlying type. The number is not checked against
    // the enumerators, so an unknown one is kept as it is.
    template <class E>
        requires std::is_enum_v<E>
    void operator()(std::string_view name, E& v) {
        mReader.SetField(name);
        v = static_cast<E>(mReader.ReadUInt16());
    }

    template <class T, std::size_t N>
    void operator()(std::string_view name, std::array<T, N>& arr) {
        mReader.SetField(name);
        const std::uint16_t count = mReader.ReadUInt16();
        // With capacity 3, a count of 2 fills two elements and leaves the third as it was; a count
        // of 4 stores three, reads the fourth, then throws.
        for (std::size_t i = 0; i < count; ++i) {
            auto element = ReadElement<T>();
            // Tested after the read, so a stream that ends at the excess element fails in the read
            // first.
            if (i >= N) {
                throw DataFormatError("field " + std::string(name) + ": count " + std::to_string(count) +
                                      " is above its capacity " + std::to_string(N));
            }
            arr[i] = std::move(element);
        }
    }

private:
    // An optional string always comes back holding a value, even for empty text. Another element
    // type stops compilation.
    template <class T>
    auto ReadElement() {
        if constexpr (std::is_same_v<T, float>) return mReader.ReadSingle();
        else if constexpr (std::is_same_v<T, std::uint16_t>) return mReader.ReadUInt16();
        else if constexpr (std::is_same_v<T, std::int32_t>) return mReader.ReadInt32();
        else if constexpr (std::is_same_v<T, std::optional<std::string>>) return std::optional<std::string>(mReader.ReadString());
        else static_assert(sizeof(T) == 0, "no reader for this array element");
    }

    // Borrowed, so the reader must outlive this object; its position carries on from field to
    // field.
    BinaryReader& mReader;
};

}  // namespace rs
