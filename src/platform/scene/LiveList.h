#pragma once
// The live components of one type, in the order they were made: for the few lookups asked many
// times a frame (the main camera, the canvases) that would otherwise walk every scene object.
// A component joins in OnCreate and leaves in OnDestroy; whether it is active is the reader's
// question, as it would be in a walk of the world.
#include <algorithm>
#include <vector>

namespace rs {

template <class T>
class LiveList {
public:
    static void Add(T* item) { Items().push_back(item); }
    static void Remove(T* item) {
        auto& v = Items();
        v.erase(std::remove(v.begin(), v.end(), item), v.end());
    }
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace rs
