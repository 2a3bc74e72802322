// The core library's publish/subscribe primitive: a signal keeps an ordered list of listeners and
// calls them all, synchronously and in registration order, when raised. GameSignal<> takes no
// argument; GameSignal<T>, <T1, T2> and <T1, T2, T3> pass one to three. Main thread only.
#pragma once

#include "core/Listener.h"

#include <algorithm>
#include <memory>
#include <utility>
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
        std::vector<Handler>& list = Editable();
        list.push_back(std::move(handler));
        KeepSpareFor(list.capacity());
    }

    // Removes the last registered occurrence of an equal handler; nothing when there is none.
    virtual void RemoveListener(Handler handler) {
        if (!callback)
            return;
        std::vector<Handler>& list = Editable();
        auto it = std::find(list.rbegin(), list.rend(), handler);
        if (it != list.rend())
            list.erase(std::next(it).base());
    }

    // Calls every handler registered when the raise begins, in order. A handler added or removed
    // meanwhile takes effect from the next raise; a handler whose receiver was destroyed is skipped.
    // A handler that throws ends the raise and the failure goes to the raiser.
    virtual void Raise(Args... args) {
        if (!callback)
            return;
        std::shared_ptr<std::vector<Handler>> snapshot = callback;
        for (const Handler& h : std::as_const(*snapshot))
            if (h.IsAlive())
                h(args...);
        // A handler changed the list: the snapshot, no longer anyone else's, becomes the buffer of
        // the next change made during a raise (listeners that remove themselves when called).
        if (snapshot != callback && snapshot.use_count() == 1) {
            snapshot->clear();
            spare = std::move(snapshot);
        }
    }

    size_t ListenerCount() const { return callback ? callback->size() : 0; }

private:
    // The list to change, entries of destroyed receivers dropped. A raise in progress holds the list
    // it walks (a second owner): then the change goes to a copy, and the raise keeps its snapshot.
    // Otherwise the list is changed in place, so that steady adding and removing allocates nothing.
    std::vector<Handler>& Editable() {
        auto isDead = [](const Handler& h) { return !h.IsAlive(); };
        if (callback && callback.use_count() == 1) {
            callback->erase(std::remove_if(callback->begin(), callback->end(), isDead), callback->end());
            return *callback;
        }
        std::shared_ptr<std::vector<Handler>> next =
            spare ? std::move(spare) : std::make_shared<std::vector<Handler>>();
        spare.reset();
        if (callback)
            for (const Handler& h : *callback)
                if (h.IsAlive())
                    next->push_back(h);
        callback = std::move(next);
        return *callback;
    }

    // A spare as large as the list: a listener that removes itself while the signal is raised (a
    // pooled object going back to its pool) changes a copy made in it, without allocating, the
    // first time too. Allocates only when the list itself has just grown.
    void KeepSpareFor(size_t capacity) {
        if (!spare)
            spare = std::make_shared<std::vector<Handler>>();
        if (spare->capacity() < capacity)
            spare->reserve(capacity);
    }

    std::shared_ptr<std::vector<Handler>> callback;
    std::shared_ptr<std::vector<Handler>> spare; // empty, kept for its capacity
};

} // namespace Tovarin::Core
