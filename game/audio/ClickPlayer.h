// Plays a sound of the library when its UI element is pressed: the UI's event system sends the
// press to the components of the element under the pointer (a button's own object, in the frames).
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/ui/UIBehaviour.h"
#include "game/audio/GameAudio.h"

namespace Tovarin::Quellbrand::UI {

class ClickPlayer : public Engine::UI::UIBehaviour {
public:
    bool CatchesPointer() const override { return true; }
    // The pointer went down on this element: the sound plays at once, non-positional.
    void OnPointerDown(Engine::UI::PointerEventData& e) override;

    static void Describe(Engine::RecordBuilder<ClickPlayer>& t) {
        t.Field("gameAudio", &ClickPlayer::gameAudio);
    }

private:
    const GameAudio* gameAudio = nullptr;
};

} // namespace Tovarin::Quellbrand::UI
