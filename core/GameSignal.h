// The core library's publish/subscribe primitive: a signal keeps an ordered list of listeners and
// calls them all, synchronously and in registration order, when raised. GameSignal<> takes no
// argument; GameSignal<T>, <T1, T2> and <T1, T2, T3> pass one to three. Main thread only.
#pragma once

#include "core/Listener.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Tovarin::Core {

// Marker implemented by every signal.
class IGameSignal {
public:
    virtual ~IGameSignal() = default;
};

class GameSignalBase : public IGameSignal {
protected:
    GameSignalBase() = default;
};

template <class... Args> class GameSignal : public GameSignalBase {
public:
    using Handler = Listener<Args...>;

    GameSignal() = default;
    // A signal is an identity that listeners register with; it is never copied.
    GameSignal(const GameSignal&) = delete;
    GameSignal& operator=(const GameSignal&) = delete;

    // Appends the handler (duplicates allowed); the handler is not called now.
    virtual void AddListener(Handler handler) {
        auto next = CopyLive();
        next->push_back(std::move(handler));
        callback = std::move(next);
    }

    // Removes the last registered occurrence of an equal handler; nothing when there is none.
    virtual void RemoveListener(Handler handler) {
        if (!callback)
            return;
        auto next = CopyLive();
        auto it = std::find(next->rbegin(), next->rend(), handler);
        if (it != next->rend())
            next->erase(std::next(it).base());
        callback = next->empty() ? nullptr : std::move(next);
    }

    // Calls every handler registered when the raise begins, in order. A handler added or removed
    // meanwhile takes effect from the next raise; a handler whose receiver was destroyed is skipped.
    // A handler that throws ends the raise and the failure goes to the raiser.
    virtual void Raise(Args... args) {
        if (!callback)
            return;
        std::shared_ptr<const std::vector<Handler>> snapshot = callback;
        for (const Handler& h : *snapshot)
            if (h.IsAlive())
                h(args...);
    }

    size_t ListenerCount() const { return callback ? callback->size() : 0; }

private:
    // The list is copied on every change, so a raise in progress keeps its own snapshot. Entries
    // of destroyed receivers are dropped on the way.
    std::shared_ptr<std::vector<Handler>> CopyLive() const {
        auto next = std::make_shared<std::vector<Handler>>();
        if (callback)
            for (const Handler& h : *callback)
                if (h.IsAlive())
                    next->push_back(h);
        return next;
    }

    std::shared_ptr<const std::vector<Handler>> callback;
};

} // namespace Tovarin::Core
