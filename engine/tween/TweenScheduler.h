// The tweens of one World: eased changes of a float, a colour, a shared material's named colour or
// a world text's alpha over game time, with a delay, loops (restart or yoyo), completion callbacks,
// kill and rewind. One scheduler owns every tween in a pool of slots and hands out weak handles.
// It is not an animation system: no curves from data, no blending of several writers.
//
// Timing: a tween counts game time from the moment it is made (the frame's time, or the fixed
// step's inside a fixed update). The scheduler advances every tween once per frame in the world's
// animation turn (after delayed calls, before LateUpdate), in the order the tweens were made, so
// the tween made last wins where two write the same value. A tween made earlier in the frame is
// visited in that frame's turn at its very start. Nothing is written during its delay; when the
// delay has passed it takes its start value from its target, and in the frame whose time reaches
// delay + loops x duration it writes its final value, ends and runs OnComplete. Game time is the
// clock that routines wait on, so a tween and a wait of the same length end in the same frame.
//
// A tween whose target or owner was destroyed ends quietly on its next visit: nothing is written
// and no callback runs. Once the pool and its lists have grown, frames allocate nothing.
#pragma once

#include "engine/math/Types.h"
#include "engine/tween/TweenHandle.h"
#include "engine/world/World.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace Engine {

class Material;
class Object;
class TextMesh;

class TweenScheduler final : public WorldSystem {
public:
    // Adds itself to the world's systems (do not add it again). Destroy it before the world: a
    // component that stops its tweens while the world tears down finds no scheduler and must cope.
    explicit TweenScheduler(World& world);
    ~TweenScheduler() override;
    TweenScheduler(const TweenScheduler&) = delete;
    TweenScheduler& operator=(const TweenScheduler&) = delete;

    // The scheduler of `world`, or null.
    static TweenScheduler* Of(const World& world);

    // A float through a getter and a setter. The functions may reach anything, so give the tween
    // an owner (SetOwner) whenever they reach into an object that may be destroyed first.
    TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end,
                   float duration);
    // A float or a colour that `owner` holds; the tween ends with the owner.
    TweenHandle To(const Object& owner, float& value, float end, float duration);
    TweenHandle To(const Object& owner, Color& value, Color end, float duration);
    // A colour property of a shared material: every renderer of the material shows the change.
    // The material must outlive the tween (material assets live for the whole run).
    TweenHandle ColorTo(Material& material, std::string_view property, Color end, float duration);
    // The alpha of a world text's colour; the tween ends with the text.
    TweenHandle FadeTo(TextMesh& text, float alpha, float duration);

    // The tweens whose target key is `target` (see TweenHandle::SetTarget), in the order they
    // were made: killed (completed first when asked), or rewound to their start and paused. Each
    // returns how many it touched.
    int KillTweensOf(const void* target, bool complete = false);
    int RewindTweensOf(const void* target);
    // Ends every tween without completing it.
    void KillAll();
    // Tweens that have not ended.
    int ActiveCount() const;

    // The world's animation turn: advances every tween to the frame's game time.
    void Animate(World& world, float deltaTime) override;

private:
    friend class TweenHandle;
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Engine
