// Settings for a UI object and everything below it. Alpha multiplies down nested groups (alpha 0
// alone does not stop touches); BlocksRaycasts off makes everything below ignore the pointer;
// Interactable off makes every control below inert.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"

namespace Engine::UI {

class CanvasGroup : public Component {
public:
    float Alpha = 1;
    bool BlocksRaycasts = true;
    bool Interactable = true;

    static void Describe(RecordBuilder<CanvasGroup>& t) {
        t.Field("Alpha", &CanvasGroup::Alpha, {0, 1});
        t.Field("BlocksRaycasts", &CanvasGroup::BlocksRaycasts);
        t.Field("Interactable", &CanvasGroup::Interactable);
    }
};

} // namespace Engine::UI
