// Shared set-up for the animation tests: a world with its animation system, clips and controllers
// added in memory, and an animated object with bones at given paths. Test code only.
#pragma once

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "tests/support/Probe.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace Engine::Testing {

class AnimationFixture : public WorldFixture {
protected:
    AnimationFixture() : animation(std::make_unique<AnimationSystem>(world)) {}
    ~AnimationFixture() override { animation.reset(); }

    AnimationLibrary& Library() { return AnimationLibrary::Of(assets); }
    void Clip(std::string_view name, std::string_view json) {
        ASSERT_TRUE(Library().AddClip(name, json)) << name;
    }
    void Controller(std::string_view name, std::string_view json) {
        ASSERT_TRUE(Library().AddController(name, json)) << name;
    }

    // A clip of `length` seconds whose one curve holds `property` of `path` at `value`.
    void Constant(std::string_view name, std::string_view path, std::string_view property, float value,
                  bool loop = true, float length = 1) {
        Clip(name, R"({"Length": )" + std::to_string(length) + R"(, "Loop": )" + (loop ? "true" : "false") +
                       R"(, "Curves": [{"Path": ")" + std::string(path) + R"(", "Property": ")" +
                       std::string(property) + R"(", "Keys": [[0, )" + std::to_string(value) + "]]}]}");
    }

    // An object "Rig" with the given bones (paths below it, parents made as needed) and an
    // animator playing `controller`.
    Animator& Rig(std::string_view controller, std::initializer_list<std::string_view> bones = {}) {
        GameObject& root = world.CreateGameObject("Rig");
        for (std::string_view path : bones)
            Bone(root.GetTransform(), path);
        Animator& animator = root.AddComponent<Animator>();
        animator.SetController(std::string(controller));
        return animator;
    }

    Transform& Bone(Transform& root, std::string_view path) {
        Transform* at = &root;
        while (!path.empty()) {
            const size_t slash = path.find('/');
            const std::string_view part = path.substr(0, slash);
            Transform* next = at->Find(part);
            if (!next)
                next = &world.CreateGameObject(std::string(part), at).GetTransform();
            at = next;
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        return *at;
    }

    static Transform& Find(Animator& animator, std::string_view path) {
        Transform* t = animator.GetTransform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return *t;
    }

    std::unique_ptr<AnimationSystem> animation;
};

} // namespace Engine::Testing
