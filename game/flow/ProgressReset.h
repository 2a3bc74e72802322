// The player's progress put back to a first start, and the one mark of progress kept beside the
// save record: whether the player has ever won a level (the first-run hint shows until then).
#pragma once

namespace Engine {
class World;
}

namespace Tovarin::Quellbrand::GameManagement {

// The store's key of the first-win mark; its value is "true" once a level was won.
inline constexpr const char* FirstWinKey = "FirstWin";

bool HasWonOnce(Engine::World& world);
// Written to the store at once.
void RememberFirstWin(Engine::World& world);

// Level 1, no best run, no bosses beaten in a row, no first win: the save is written at once, then
// the game starts again from the lobby (which loads the first level). The volumes stay.
void ResetProgress(Engine::World& world);

} // namespace Tovarin::Quellbrand::GameManagement
