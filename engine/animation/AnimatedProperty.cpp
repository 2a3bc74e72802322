/*
 * Keeps the table of property kinds that clips can drive besides transforms, and supplies the
 * built-in "Material" kind. A kind is a set of functions: Find picks the component on an object,
 * and Read and Write then work on that component. Clips hold pointers to the table's entries, so
 * an entry keeps its address once it exists.
 */
#include "engine/animation/AnimatedProperty.h"

#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <map>
#include <memory>

namespace Engine {

namespace {

// Null for a component that is not a mesh renderer as well as for a renderer without a material.
Material* FirstMaterial(Component& target) {
    auto* renderer = dynamic_cast<MeshRenderer*>(&target);
    return renderer ? renderer->SharedMaterial() : nullptr;
}

// A colour property of the renderer's first shared material. The material is shared, so every
// object that lists it shows the animated colour.
AnimatedPropertyKind MaterialColorKind() {
    AnimatedPropertyKind kind;
    kind.Channels = {"r", "g", "b", "a"};
    kind.TakesArgument = true;
    // The argument is not checked here: any renderer with a material matches, whatever colour name
    // the clip gives.
    kind.Find = [](GameObject& object, std::string_view) -> Component* {
        MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
        return renderer && renderer->SharedMaterial() ? renderer : nullptr;
    };
    kind.Read = [](Component& target, std::string_view argument, float* values) {
        const Material* material = FirstMaterial(target);
        // The material is looked up on each call, so one removed after Find yields the default
        // colour here and makes Write do nothing.
        const Color c = material ? material->GetColor(argument) : Material::DefaultColor(argument);
        values[0] = c.r, values[1] = c.g, values[2] = c.b, values[3] = c.a;
    };
    kind.Write = [](Component& target, std::string_view argument, const float* values) {
        if (Material* material = FirstMaterial(target))
            material->SetColor(argument, Color(values[0], values[1], values[2], values[3]));
    };
    return kind;
}

// Kinds live behind pointers so that a registration never moves one that clips already point to.
std::map<std::string, std::unique_ptr<AnimatedPropertyKind>, std::less<>>& Kinds() {
    // Built on first use, so a registration made during static initialisation finds the table
    // ready.
    static std::map<std::string, std::unique_ptr<AnimatedPropertyKind>, std::less<>> kinds = [] {
        std::map<std::string, std::unique_ptr<AnimatedPropertyKind>, std::less<>> builtIn;
        builtIn.emplace("Material", std::make_unique<AnimatedPropertyKind>(MaterialColorKind()));
        return builtIn;
    }();
    return kinds;
}

} // namespace

void AnimatedProperties::Register(std::string kind, AnimatedPropertyKind property) {
    auto& kinds = Kinds();
    // Replacing assigns into the existing object, so pointers handed out by Find stay valid and
    // see the new functions.
    if (auto it = kinds.find(kind); it != kinds.end())
        *it->second = std::move(property);
    else
        kinds.emplace(std::move(kind), std::make_unique<AnimatedPropertyKind>(std::move(property)));
}

const AnimatedPropertyKind* AnimatedProperties::Find(std::string_view kind) {
    auto& kinds = Kinds();
    auto it = kinds.find(kind);
    return it == kinds.end() ? nullptr : it->second.get();
}

} // namespace Engine
