/*
 * Keeps a map from event names to handler lists and calls those handlers directly inside
 * FireEvent. The bus is a scene component made on demand by adding, firing or delaying, whereas
 * removing and querying leave it uncreated. A name stays in the map only while it has handlers,
 * and text messages are split and then fired like any other event.
 */
#include "events/EventMgr.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/routine/Routine.h"
#include "platform/scene/World.h"

namespace rs {

EventMgr& EventMgr::Instance() {
    if (!mInstance) {
        SceneObject& obj = World::Create("EventMgr");
        // Adding the component has to run OnCreate, which sets mInstance, before the return below
        // dereferences it.
        obj.Add<EventMgr>();
        obj.KeepAcrossScenes();
    }
    return *mInstance;
}

void EventMgr::OnCreate() { mInstance = this; }

void EventMgr::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

void EventMgr::AddEventHandler(const std::string& eventName, EventCallBack handler) {
    auto& map = Instance().eventMap;
    auto& list = map[eventName];
    if (!list) list = std::make_shared<HandlerList>();
    // Registering an equal handler again changes nothing, so one removal is enough however often
    // it was added.
    if (std::find(list->begin(), list->end(), handler) != list->end()) return;
    list->push_back(std::move(handler));
}

void EventMgr::RemoveEventHandler(const std::string& eventName, const EventCallBack& handler) {
    if (!mInstance) return;
    auto& map = mInstance->eventMap;
    auto it = map.find(eventName);
    if (it == map.end()) return;
    HandlerList& list = *it->second;
    auto pos = std::find(list.begin(), list.end(), handler);
    if (pos != list.end()) list.erase(pos);
    // Dropping the name with its last handler is what lets HasEvent test for the key alone.
    if (list.empty()) map.erase(it);
}

void EventMgr::FireEvent(const std::string& eventName, const std::any& mParam) {
    auto& map = Instance().eventMap;
    auto it = map.find(eventName);
    if (it == map.end()) return;
    // Keep the list object alive: handlers may empty it and drop the name meanwhile. The length
    // is read again at every step, so handlers added during the walk are called in it.
    std::shared_ptr<HandlerList> list = it->second;
    for (std::size_t i = 0; i < list->size(); ++i) {
        // The handler is copied because the call may add or remove handlers, which can move or
        // destroy the element in the vector while it runs.
        EventCallBack handler = (*list)[i];
        handler(mParam);
    }
}

void EventMgr::DelayAction(std::function<void()> action, float time) {
    EventMgr& bus = Instance();
    // The action and time are passed as parameters, not captured: a coroutine keeps its parameters
    // in its own frame, while the lambda object is gone after this statement, before the wait
    // ends.
    StartRoutine(bus.Object(), [](std::function<void()> act, float t) -> Routine {
        co_await WaitSeconds(t);
        if (act) act();
    }(std::move(action), time));
}

void EventMgr::FireEventFromMessage(const std::string& msg) {
    Log::Info("!!!!!!!!!!!!!EventMgr.FireEventFromMessage:" + msg);
    try {
        std::vector<std::string> pieces;
        std::string::size_type start = 0;
        while (true) {
            auto amp = msg.find('&', start);
            pieces.push_back(msg.substr(start, amp == std::string::npos ? std::string::npos : amp - start));
            if (amp == std::string::npos) break;
            start = amp + 1;
        }
        // Splitting at each single '&' turns "Pay&&ok" into "Pay", "" and "ok", so the payload is
        // piece 2 and reaches handlers as a std::string. "Pay&ok" gives two pieces and is logged
        // instead of fired.
        if (pieces.size() < 3)
            throw std::runtime_error("message needs the form name&&payload: " + msg);
        FireEvent(pieces[0], std::any(pieces[2]));
    } catch (const std::exception& e) {
        // Handlers run inside FireEvent, so an exception thrown by one of them also ends up here
        // and does not reach the sender.
        Log::Error(std::string("EventMgr.FireEventFromMessage failed: ") + e.what());
    } catch (...) {
        Log::Error("EventMgr.FireEventFromMessage failed");
    }
}

bool EventMgr::HasEvent(const std::string& eventName) {
    return mInstance && mInstance->eventMap.count(eventName) > 0;
}

std::size_t EventMgr::HandlerCount(const std::string& eventName) {
    if (!mInstance) return 0;
    auto it = mInstance->eventMap.find(eventName);
    return it == mInstance->eventMap.end() ? 0 : it->second->size();
}

}  // namespace rs
