// A list of callbacks a control raises (a click, a new value). Listeners are told in the order
// they were added; a listener added or removed while the event is raised takes effect on the next
// raise. Each AddListener returns a number that removes exactly that listener.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace Engine::UI {

template <class... Args> class UIEvent {
public:
    using Callback = std::function<void(Args...)>;

    int AddListener(Callback callback) {
        listeners.push_back({++lastId, std::move(callback)});
        return lastId;
    }
    void RemoveListener(int id) {
        for (size_t i = 0; i < listeners.size(); ++i)
            if (listeners[i].first == id) {
                listeners.erase(listeners.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    void RemoveAllListeners() { listeners.clear(); }
    size_t ListenerCount() const { return listeners.size(); }

    void Invoke(Args... args) {
        // A snapshot: listeners may change the list while they run.
        const auto snapshot = listeners;
        for (const auto& l : snapshot)
            l.second(args...);
    }

private:
    std::vector<std::pair<int, Callback>> listeners;
    int lastId = 0;
};

} // namespace Engine::UI
