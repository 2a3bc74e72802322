// Action lists as data: an array of calls, each an object
//   {"target": "Boss/Head", "component": "ParticleSystem", "operation": "Emit", "argument": 12}
// whose target is an object path of the same file ("argument" only for operations that take one).
// Internal to the asset code, beside the field codec that dispatches to it.
#pragma once

#include "engine/assets/FieldCodec.h"

namespace Engine {

// Replaces the list's calls with those of `value`. A call with a wrong name or argument is
// reported (path "OnHit[1]") and dropped; the others are kept in their order.
bool ReadActionList(const nlohmann::ordered_json& value, ActionList& list, FieldReadContext& context,
                    const std::string& path);
bool ReadActionList(const JsonValue& value, ActionList& list, FieldReadContext& context, const std::string& path);
// Calls whose target has been destroyed are left out: they would do nothing.
nlohmann::ordered_json WriteActionList(const ActionList& list, const FieldWriteContext& context);

} // namespace Engine
