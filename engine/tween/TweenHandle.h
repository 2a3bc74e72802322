// A weak reference to one tween of a TweenScheduler: its scheduler's id, its slot and the slot's
// generation. Once the tween has ended (completed, killed, or its target destroyed) or its
// scheduler is gone, the handle reads as inactive and every call through it does nothing, so a
// component may keep one for as long as it likes.
#pragma once

#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>

namespace Engine {

class Object;
class TweenScheduler;

enum class LoopType : int {
    // Every loop runs from the start value to the end value.
    Restart,
    // Loops alternate: forwards, then backwards along the same ease, and so on.
    Yoyo,
};

class TweenHandle {
public:
    TweenHandle() = default;

    // Exists: waiting out its delay, running, or paused. False once it has ended.
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }

    // Settings, chained after the call that made the tween, before its first frame. Each returns
    // the handle; on an ended tween they do nothing.
    TweenHandle& SetEase(Ease ease);
    // Seconds of game time before the tween starts (and takes its start value). Once, not per loop.
    TweenHandle& SetDelay(float seconds);
    // How many times the tween runs: 1 by default, -1 for ever (0 counts as 1).
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Runs when the tween completes, or is killed with completion, after its last value was
    // written; the tween already reads as inactive then. Not run when it is killed without
    // completion or ends because its target or owner was destroyed.
    TweenHandle& OnComplete(std::function<void()> callback);
    // The tween ends quietly (no value written, no OnComplete) once this object is destroyed.
    // Tweens of a text are already owned by that text.
    TweenHandle& SetOwner(const Object& owner);
    // The key that KillTweensOf and RewindTweensOf find the tween by. The scheduler's calls set
    // it to what they animate: the material, the text, the value's address; function tweens have
    // none unless given one here.
    TweenHandle& SetTarget(const void* target);

    // Ends the tween. With `complete`, it first jumps to its final value (the end of its last loop;
    // the end value for an endless one) and runs OnComplete. A second kill does nothing.
    void Kill(bool complete = false);
    // Back to the very start: its start value written again (when it had started), its delay to
    // wait again, and paused there. Play resumes it.
    void Rewind();
    void Pause();
    void Play();

    // Seconds of the tween's own time played so far, delay included (0 when it has ended).
    float Elapsed() const;
    // The loops fully played so far.
    int CompletedLoops() const;

    bool operator==(const TweenHandle&) const = default;

private:
    friend class TweenScheduler;
    TweenHandle(uint32_t scheduler, uint32_t slot, uint32_t generation)
        : scheduler(scheduler), slot(slot), generation(generation) {}
    TweenScheduler* Scheduler() const;

    uint32_t scheduler = 0; // 0 names no scheduler
    uint32_t slot = 0;
    uint32_t generation = 0;
};

} // namespace Engine
