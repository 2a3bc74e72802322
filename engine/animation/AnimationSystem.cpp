/*
 * Holds handles to one world's enabled animators and evaluates them in order when the world calls
 * Animate. Animators reach their system through a registry of world and system pairs, which the
 * constructor fills and the destructor clears, and then call Add or Remove. The list is not
 * shortened while a turn is running: leaving animators are blanked out and the gaps are closed at
 * its end.
 */
#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animator.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Engine {

namespace {

std::vector<std::pair<const World*, AnimationSystem*>>& Registry() {
    static std::vector<std::pair<const World*, AnimationSystem*>> registry;
    return registry;
}

} // namespace

AnimationSystem::AnimationSystem(World& world) : host(world) {
    Registry().emplace_back(&world, this);
    world.AddSystem(this);
    std::vector<Animator*> present;
    world.FindObjectsOfType(present);
    for (Animator* a : present)
        if (a->IsActiveAndEnabled())
            Add(*a);
}

AnimationSystem::~AnimationSystem() {
    host.RemoveSystem(this);
    auto& registry = Registry();
    registry.erase(
        std::remove_if(registry.begin(), registry.end(), [this](const auto& e) { return e.second == this; }),
        registry.end());
}

AnimationSystem* AnimationSystem::Of(const World& world) {
    for (const auto& [w, system] : Registry())
        if (w == &world)
            return system;
    return nullptr;
}

void AnimationSystem::Add(Animator& animator) {
    const Handle<Animator> handle(animator);
    // A second entry would evaluate the animator twice per frame, so one already listed keeps its
    // place.
    if (std::find(animators.begin(), animators.end(), handle) == animators.end())
        animators.push_back(handle);
}

void AnimationSystem::Remove(Animator& animator) {
    const auto it = std::find(animators.begin(), animators.end(), Handle<Animator>(animator));
    if (it == animators.end())
        return;
    // With A, B and C listed, B's receiver disabling A blanks slot 0 and C is still found at index
    // 2; erasing would shift C to index 1 and the walk would miss it.
    if (animating) {
        it->Reset();
        hasHoles = true;
    } else {
        animators.erase(it);
    }
}

int AnimationSystem::AnimatorCount() const {
    return static_cast<int>(std::count_if(animators.begin(), animators.end(),
                                          [](const Handle<Animator>& h) { return h.IsAlive(); }));
}

void AnimationSystem::Animate(World& world, float deltaTime) {
    animating = true;
    // Animators that join during the turn (enabled by a receiver) wait for the next frame.
    const size_t count = animators.size();
    // Walks by index, since an animator joining during the turn can make the vector reallocate and
    // would invalidate iterators.
    for (size_t i = 0; i < count; ++i) {
        Animator* animator = animators[i].Get();
        if (!animator) {
            hasHoles = true;
            continue;
        }
        if (!animator->IsActiveAndEnabled())
            continue;
        try {
            animator->Evaluate(deltaTime);
        } catch (...) {
            world.ReportFailure(animator, "OnAnimatorMove", std::current_exception());
        }
    }
    animating = false;
    if (hasHoles) {
        animators.erase(std::remove_if(animators.begin(), animators.end(),
                                       [](const Handle<Animator>& h) { return !h.IsAlive(); }),
                        animators.end());
        hasHoles = false;
    }
}

} // namespace Engine
