// Clips everything below its object to its rectangle (scroll views, the drop-down's list): what
// lies outside is neither drawn nor hit by the pointer.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"

namespace Engine::UI {

class RectMask : public Component {
public:
    static void Describe(RecordBuilder<RectMask>&) {}
};

} // namespace Engine::UI
