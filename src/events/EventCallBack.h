#pragma once
// A handler of a named event: a call taking the event's payload (possibly empty). Two handlers
// are equal when they call the same method on the same receiver, so a handler made anew from the
// same object and method removes the one registered earlier.
#include <any>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

namespace rs {

class EventCallBack {
public:
    EventCallBack() = default;

    template <class T>
    static EventCallBack Of(T* receiver, void (T::*method)(const std::any&)) {
        EventCallBack cb;
        cb.mReceiver = receiver;
        cb.SetKey(method);
        cb.mCall = [receiver, method](const std::any& p) { (receiver->*method)(p); };
        return cb;
    }
    template <class T>
    static EventCallBack Of(T* receiver, void (T::*method)()) {
        EventCallBack cb;
        cb.mReceiver = receiver;
        cb.SetKey(method);
        cb.mCall = [receiver, method](const std::any&) { (receiver->*method)(); };
        return cb;
    }
    // A handler that is not a method: equal to another with the same receiver and name.
    static EventCallBack Of(const void* receiver, std::string name, std::function<void(const std::any&)> call) {
        EventCallBack cb;
        cb.mReceiver = receiver;
        cb.mName = std::move(name);
        cb.mCall = std::move(call);
        return cb;
    }

    void operator()(const std::any& param) const {
        if (mCall) mCall(param);
    }
    bool operator==(const EventCallBack& o) const {
        return mReceiver == o.mReceiver && mKeySize == o.mKeySize && std::memcmp(mKey, o.mKey, mKeySize) == 0 &&
               mName == o.mName;
    }
    explicit operator bool() const { return static_cast<bool>(mCall); }

private:
    template <class M>
    void SetKey(M method) {
        static_assert(sizeof(M) <= sizeof(mKey), "method pointer too large");
        std::memcpy(mKey, &method, sizeof(M));
        mKeySize = sizeof(M);
    }

    const void* mReceiver = nullptr;
    unsigned char mKey[2 * sizeof(void*)] = {};
    std::size_t mKeySize = 0;
    std::string mName;
    std::function<void(const std::any&)> mCall;
};

}  // namespace rs
