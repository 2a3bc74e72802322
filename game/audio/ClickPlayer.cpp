/*
 * Hands gameAudio, even when none is set, straight to the shared GameAudioPlayer on a press.
 */
#include "game/audio/ClickPlayer.h"

#include "game/audio/GameAudioPlayer.h"

namespace Tovarin::Quellbrand::UI {

void ClickPlayer::OnPointerDown(Engine::UI::PointerEventData&) {
    GameManagement::GameAudioPlayer::Instance().Play(gameAudio, 0);
}

} // namespace Tovarin::Quellbrand::UI
