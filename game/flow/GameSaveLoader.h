// The game's one save loader: the level index, the view index and the record of bosses beaten in
// a row, kept under "GameSave".
#pragma once

#include "core/SaveLoader.h"
#include "game/flow/GameSaveData.h"

namespace Tovarin::Quellbrand::GameManagement {

class GameSaveLoader : public Core::SaveLoader<Fennick::GameSaveData> {
public:
    static void Describe(Engine::RecordBuilder<GameSaveLoader>& t) {
        t.Base<Core::SaveLoader<Fennick::GameSaveData>>();
    }

    // Writes the game's progress now, as a pause would (a reset of the progress must not wait).
    void SaveNow() { SaveData(); }

protected:
    // The record reaches the game: the best run, then the level manager's indices. Negative
    // numbers are reported (naming the field) and taken as 0.
    void OnAfterLoad() override;
    // The game reaches the record.
    void OnBeforeSave() override;
};

} // namespace Tovarin::Quellbrand::GameManagement
