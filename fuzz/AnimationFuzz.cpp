// Animation clips (clips/<Name>.json) and animator controllers (animators/<Name>.json). Each input
// is read as both: as a clip played by a one-state controller, and as a controller whose clips
// come from the game's own asset folder. Either way an animator on an object with the animated
// bones plays it for a few frames, its parameters set, so curves and transitions are evaluated.
#include "fuzz/FuzzSupport.h"

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/object/Transform.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"

#include <string>

namespace {

constexpr const char* ClipPlayer = R"({"Layers": [{"Name": "Base", "DefaultState": "Play",
    "States": [{"Name": "Play", "Clip": "Fuzzed"}]}]})";

void Bone(Engine::World& world, Engine::Transform& root, std::string_view path) {
    Engine::Transform* at = &root;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        Engine::Transform* next = at->Find(part);
        if (!next)
            next = &world.CreateGameObject(std::string(part), at).GetTransform();
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
}

// Plays the controller `name` on a rig that has every bone it animates, setting each parameter
// on the way so that transitions fire.
void Play(Engine::AssetDatabase& assets, Engine::AnimationLibrary& library, const std::string& name) {
    const Engine::AnimatorController* controller = library.FindController(name);
    if (!controller)
        return;
    Engine::World world;
    world.SetAssets(&assets);
    Engine::AnimationSystem animation(world);
    Engine::GameObject& rig = world.CreateGameObject("Rig");
    size_t bones = 0;
    for (const Engine::AnimatedTarget& target : controller->Targets())
        if (!target.Path.empty() && target.Path.size() < 200 && bones++ < 64)
            Bone(world, rig.GetTransform(), target.Path);
    Engine::Animator& animator = rig.AddComponent<Engine::Animator>();
    animator.SetController(name);
    const auto& parameters = controller->Parameters();
    for (int frame = 0; frame < 8; ++frame) {
        for (size_t i = 0; i < parameters.size() && i < 16; ++i) {
            const int id = static_cast<int>(i);
            switch (parameters[i].Type) {
            case Engine::AnimatorParameterType::Float: animator.SetFloat(id, frame * 0.5f - 1); break;
            case Engine::AnimatorParameterType::Int: animator.SetInteger(id, frame - 2); break;
            case Engine::AnimatorParameterType::Bool: animator.SetBool(id, frame % 2 == 1); break;
            case Engine::AnimatorParameterType::Trigger: animator.SetTrigger(id); break;
            }
        }
        world.Step(frame < 4 ? 1.0f / 30 : 0.7f);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Tovarin::Quellbrand::RegisterGameTypes();
    // The clip player names the clip file "Fuzzed.json" in its own messages.
    Fuzz::QuietLog("Fuzzed");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = Fuzz::Text(data, size);
    Engine::AssetDatabase assets(Fuzz::AssetFolder());
    Engine::AnimationLibrary& library = Engine::AnimationLibrary::Of(assets);
    if (library.AddClip("Fuzzed", text) && library.AddController("FuzzedClipPlayer", ClipPlayer))
        Play(assets, library, "FuzzedClipPlayer");
    if (library.AddController("Fuzzed", text))
        Play(assets, library, "Fuzzed");
    return 0;
}
