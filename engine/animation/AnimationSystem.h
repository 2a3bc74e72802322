// The animation turn of one World: once per frame, after Update, routines and delayed calls and
// before LateUpdate, every enabled animator on an active object is evaluated with the frame's
// delta, in the order the animators were enabled. Each evaluation advances its layers, writes its
// bones and properties, and hands its root motion to the animator's OnAnimatorMove (or moves the
// object). A failure inside a root-motion receiver is reported like any other callback's and the
// next animator goes on. An animator enabled during the turn is first evaluated in the next frame.
//
// The application makes one per world. Without it, animators keep their parameters and answer
// queries but never move.
#pragma once

#include "engine/handle/Handle.h"
#include "engine/world/World.h"

#include <vector>

namespace Engine {

class Animator;

class AnimationSystem final : public WorldSystem {
public:
    // Adds itself to the world's systems (do not add it again) and takes in the animators already
    // enabled there. Destroy it before the world.
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // The animation system of `world`, or null.
    static AnimationSystem* Of(const World& world);

    // The world's animation turn (the world calls it).
    void Animate(World& world, float deltaTime) override;

    // Enabled animators it evaluates.
    int AnimatorCount() const;

private:
    friend class Animator;
    void Add(Animator& animator);
    void Remove(Animator& animator);

    World& host;
    // Enabled animators in the order they joined. During the turn a leaving animator leaves a hole
    // (a null handle), so that the walk survives receivers that disable or destroy animators;
    // handles also read null for an animator destroyed without being disabled (scene teardown).
    std::vector<Handle<Animator>> animators;
    bool animating = false;
    bool hasHoles = false;
};

} // namespace Engine
