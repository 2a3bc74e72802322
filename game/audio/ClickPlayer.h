// Plays a sound of the library when its UI element is pressed. The UI's pointer event system
// calls OnPointerDown on the components of the element under the pointer.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"
#include "game/audio/GameAudio.h"

namespace Tovarin::Quellbrand::UI {

class ClickPlayer : public Engine::Behaviour {
public:
    // The pointer went down on this element: the sound plays at once, non-positional.
    void OnPointerDown();

    static void Describe(Engine::RecordBuilder<ClickPlayer>& t) {
        t.Field("gameAudio", &ClickPlayer::gameAudio);
    }

private:
    const GameAudio* gameAudio = nullptr;
};

} // namespace Tovarin::Quellbrand::UI
