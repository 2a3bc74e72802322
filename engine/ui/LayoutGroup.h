// Places the active children of its object in a row or a column during the layout pass: each
// child keeps its size (size delta) and is anchored to the middle of the parent's leading edge;
// the run is centred along the axis, Spacing canvas units apart.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"

namespace Engine::UI {

class LayoutGroup : public Component {
public:
    bool Vertical = false;
    float Spacing = 0;

    static void Describe(RecordBuilder<LayoutGroup>& t) {
        t.Field("Vertical", &LayoutGroup::Vertical);
        t.Field("Spacing", &LayoutGroup::Spacing);
    }
};

} // namespace Engine::UI
