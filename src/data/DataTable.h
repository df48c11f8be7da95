#pragma once
// A table of records keyed by their 16-bit id that enumerates in file order. It owns its
// records; a record's address never changes while the table lives.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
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

    bool Contains(std::uint16_t id) const { return Find(id) != nullptr; }
    // None when the table has no record of that id.
    const T* Find(std::uint16_t id) const {
        if (mSlots.empty()) return nullptr;
        for (std::size_t at = Home(id);; at = (at + 1) & (mSlots.size() - 1)) {
            const std::uint32_t slot = mSlots[at];
            if (slot == 0) return nullptr;
            const T* record = mRecords[slot - 1].get();
            if (record->mID == id) return record;
        }
    }
    // Throws StaticDataError for an id already in the table; the table keeps the first.
    const T& Add(std::unique_ptr<T> record) {
        const std::uint16_t id = record->mID;
        if (Contains(id)) {
            throw StaticDataError("duplicate mID " + std::to_string(id) + " (an earlier record has it)");
        }
        mRecords.push_back(std::move(record));
        if (2 * mRecords.size() > mSlots.size()) Grow();
        else Place(mRecords.size() - 1);
        return *mRecords.back();
    }
    std::size_t size() const { return mRecords.size(); }
    bool empty() const { return mRecords.empty(); }
    const_iterator begin() const { return const_iterator(mRecords.begin()); }
    const_iterator end() const { return const_iterator(mRecords.end()); }
    // The n-th record in file order.
    const T& operator[](std::size_t n) const { return *mRecords[n]; }

private:
    // The index is an open-addressed table of record positions + 1 (0 is a free slot), at most
    // half full: one block of memory for the whole table instead of a node per record.
    // Fibonacci hashing: the top bits of the id times 2^32 / golden ratio.
    std::size_t Home(std::uint16_t id) const { return (std::uint32_t{id} * 2654435769u) >> mShift; }
    void Place(std::size_t n) {
        std::size_t at = Home(mRecords[n]->mID);
        while (mSlots[at] != 0) at = (at + 1) & (mSlots.size() - 1);
        mSlots[at] = static_cast<std::uint32_t>(n + 1);
    }
    void Grow() {
        mSlots.assign(std::max<std::size_t>(16, mSlots.size() * 2), 0);
        mShift = 32;
        for (std::size_t n = mSlots.size(); n > 1; n /= 2) --mShift;
        for (std::size_t n = 0; n < mRecords.size(); ++n) Place(n);
    }

    std::vector<std::unique_ptr<T>> mRecords;
    std::vector<std::uint32_t> mSlots;
    int mShift = 32;
};

}  // namespace rs
