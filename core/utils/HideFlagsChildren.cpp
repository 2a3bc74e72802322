/*
 * Keeps the editing flags in one list shared by the whole program, as pairs of object id and
 * flags. A component writes its own flags value to the objects below it, never to its own object.
 * Edit-time validation applies the value as it stands, while creation may reset it to none first.
 */
#include "core/utils/HideFlagsChildren.h"

#include <algorithm>

namespace Tovarin::Core {

namespace {
std::vector<std::pair<Engine::ObjectId, HideFlags>>& Table() {
    static std::vector<std::pair<Engine::ObjectId, HideFlags>> table;
    return table;
}
} // namespace

HideFlags EditorFlags::Get(const Engine::GameObject& go) {
    for (auto& [id, flags] : Table())
        if (id == go.Id())
            return flags;
    return HideFlags::None;
}

void EditorFlags::Set(const Engine::GameObject& go, HideFlags flags) {
    auto& table = Table();
    // Removing the old entry before adding keeps at most one per id; the same pass drops ids whose
    // object is gone.
    table.erase(std::remove_if(table.begin(), table.end(),
                               [&](auto& entry) {
                                   return entry.first == go.Id() || !Engine::Object::Find(entry.first);
                               }),
                table.end());
    // None is stored as no entry at all, which Get reports as None.
    if (flags != HideFlags::None)
        table.emplace_back(go.Id(), flags);
}

size_t EditorFlags::Count() { return Table().size(); }

void HideFlagsChildren::OnValidate() { Apply(GetGameObject()); }

void HideFlagsChildren::Awake() {
    // The game is always playing once components are created; edit-time work goes through
    // OnValidate.
    if (!DisableInPlayMode)
        return;
    // Must come before Apply, which writes whatever this field holds.
    flags = HideFlags::None;
    Apply(GetGameObject());
}

void HideFlagsChildren::Apply(Engine::GameObject& parent) {
    for (size_t i = 0; i < parent.ChildObjectCount(); ++i) {
        Engine::GameObject& child = parent.ChildObject(i);
        EditorFlags::Set(child, flags);
        if (Recursive)
            Apply(child);
    }
}

} // namespace Tovarin::Core
