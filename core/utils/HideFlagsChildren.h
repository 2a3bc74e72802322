// Marks the objects below it as not editable in an editing host (generated children that must be
// rebuilt rather than hand-edited), and clears the mark when the game runs. The flags are kept
// per object in a small table here because the engine's objects carry none; only "none" and "not
// editable" exist.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

#include <string>
#include <utility>
#include <vector>

namespace Tovarin::Core {

enum class HideFlags : int { None = 0, NotEditable = 8 };

// The editing flags of scene objects. An object never given flags has none; destroyed objects
// are forgotten the next time the table is written.
class EditorFlags {
public:
    static HideFlags Get(const Engine::GameObject& go);
    static void Set(const Engine::GameObject& go, HideFlags flags);
    static size_t Count();
};

class HideFlagsChildren : public Engine::Behaviour {
public:
    bool DisableInPlayMode = true; // clear the flags when the game runs
    bool Recursive = true;         // every descendant, not only the children

    HideFlags Flags() const { return flags; }

    // Edit-time validation: gives Flags to the children (every descendant, depth first, when
    // Recursive).
    void OnValidate();
    // On creation while the game plays: with DisableInPlayMode, Flags becomes none and is applied
    // the same way.
    void Awake() override;

    static void Describe(Engine::RecordBuilder<HideFlagsChildren>& t) {
        t.Field("DisableInPlayMode", &HideFlagsChildren::DisableInPlayMode);
        t.Field("Recursive", &HideFlagsChildren::Recursive);
    }

private:
    void Apply(Engine::GameObject& parent);

    HideFlags flags = HideFlags::NotEditable;
};

} // namespace Tovarin::Core

template <> struct Engine::EnumNames<Tovarin::Core::HideFlags> {
    static std::vector<std::pair<std::string, int>> Values() { return {{"None", 0}, {"NotEditable", 8}}; }
};
