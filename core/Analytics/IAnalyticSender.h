// A destination of analytics events (an analytics kit, a log, a test recorder). C++ has no
// virtual templates, so SendEvent<T> is a template that passes the event on, type-erased, to
// OnSendEvent: the data by its base, with T's short name so a sender can tell the kinds apart
// (and dynamic_cast the data back to T when it needs T's own fields).
#pragma once

#include "core/Analytics/AnalyticEventData.h"
#include "engine/object/Object.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace Tovarin::Core {

namespace Detail {
template <class T> std::string_view AnalyticEventTypeName() {
    static const std::string name = Engine::ShortTypeName<T>();
    return name;
}
} // namespace Detail

class IAnalyticSender {
public:
    virtual ~IAnalyticSender() = default;

    // Prepares the sender; the analytics manager calls it once, when the manager is created.
    virtual void Initialize() = 0;

    template <class T> void SendEvent(const T& eventData) {
        static_assert(std::is_base_of_v<AnalyticEventData, T>,
                      "an analytics event derives from AnalyticEventData");
        OnSendEvent(eventData, Detail::AnalyticEventTypeName<T>());
    }

protected:
    // What SendEvent<T> hands on: the event, whose dynamic type is T (or derives from it), and
    // T's short name ("AnalyticEventData", "LevelStartEvent").
    virtual void OnSendEvent(const AnalyticEventData& eventData, std::string_view eventType) = 0;
};

} // namespace Tovarin::Core
