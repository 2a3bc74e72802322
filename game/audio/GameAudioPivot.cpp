/*
 * The player has a single pivot slot: the last component enabled takes it, and disabling clears it
 * only while it still holds this object, so overlapping levels do not undo each other.
 */
#include "game/audio/GameAudioPivot.h"

#include "game/audio/GameAudioPlayer.h"

namespace Tovarin::Quellbrand::GameManagement {

void GameAudioPivot::OnEnable() {
    if (GameAudioPlayer::HasInstance())
        GameAudioPlayer::Instance().Pivot = &GetGameObject();
}

void GameAudioPivot::OnDisable() {
    if (!GameAudioPlayer::HasInstance())
        return;
    GameAudioPlayer& player = GameAudioPlayer::Instance();
    if (player.Pivot.Get() == &GetGameObject())
        player.Pivot = {};
}

} // namespace Tovarin::Quellbrand::GameManagement
