#pragma once
// A table of records keyed by their 16-bit id that enumerates in file order. It owns its
// records; a record's address never changes while the table lives.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/StaticDataError.h"

namespace rs {

template <class T>
class DataTable {
public:
    class const_iterator {
    public:
        using Inner = typename std::vector<std::unique_ptr<T>>::const_iterator;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = const T&;
        using pointer = const T*;
        using iterator_category = std::forward_iterator_tag;
        const_iterator() = default;
        explicit const_iterator(Inner it) : mIt(it) {}
        const T& operator*() const { return **mIt; }
        const T* operator->() const { return mIt->get(); }
        const_iterator& operator++() { ++mIt; return *this; }
        const_iterator operator++(int) { auto old = *this; ++mIt; return old; }
        bool operator==(const const_iterator&) const = default;

    private:
        Inner mIt{};
    };

    bool Contains(std::uint16_t id) const { return mIndex.contains(id); }
    // None when the table has no record of that id.
    const T* Find(std::uint16_t id) const {
        auto it = mIndex.find(id);
        return it == mIndex.end() ? nullptr : mRecords[it->second].get();
    }
    // Throws StaticDataError for an id already in the table; the table keeps the first.
    const T& Add(std::unique_ptr<T> record) {
        const std::uint16_t id = record->mID;
        if (mIndex.contains(id)) {
            throw StaticDataError("duplicate mID " + std::to_string(id) + " (an earlier record has it)");
        }
        mIndex.emplace(id, mRecords.size());
        mRecords.push_back(std::move(record));
        return *mRecords.back();
    }
    std::size_t size() const { return mRecords.size(); }
    bool empty() const { return mRecords.empty(); }
    const_iterator begin() const { return const_iterator(mRecords.begin()); }
    const_iterator end() const { return const_iterator(mRecords.end()); }
    // The n-th record in file order.
    const T& operator[](std::size_t n) const { return *mRecords[n]; }

private:
    std::vector<std::unique_ptr<T>> mRecords;
    std::unordered_map<std::uint16_t, std::size_t> mIndex;
};

}  // namespace rs
