#pragma once
// The process-wide bus of string-named events. Handlers run synchronously, at once, in the order
// they were registered; owners register while shown and remove their handlers when hidden.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "events/EventCallBack.h"

namespace rs {

class EventMgr : public Component {
public:
    static inline EventMgr* mInstance = nullptr;

    static void AddEventHandler(const std::string& eventName, EventCallBack handler);
    static void RemoveEventHandler(const std::string& eventName, const EventCallBack& handler);
    static void FireEvent(const std::string& eventName, const std::any& mParam = {});
    // Calls the action after `time` seconds of game time.
    static void DelayAction(std::function<void()> action, float time);
    // Entry for text messages from the platform side: name + "&&" + payload.
    void FireEventFromMessage(const std::string& msg);

    // For tests and tools: names with handlers, and a handler count.
    static bool HasEvent(const std::string& eventName);
    static std::size_t HandlerCount(const std::string& eventName);

    void OnCreate() override;
    void OnDestroy() override;

private:
    static EventMgr& Instance();
    using HandlerList = std::vector<EventCallBack>;
    std::map<std::string, std::shared_ptr<HandlerList>> eventMap;
};

}  // namespace rs
