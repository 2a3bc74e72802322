// The player's saved progress: the stored form is compact JSON with exactly these members in this
// order, {"CurrentLevel":0,"CurrentViewLevel":0,"BossBeatedRecord":0}.
#pragma once

#include "engine/assets/Reflection.h"

namespace Tovarin::Fennick {

struct GameSaveData {
    int CurrentLevel = 0;     // the level index at the last save
    int CurrentViewLevel = 0; // levels advanced over the player's whole history
    int BossBeatedRecord = 0; // best run of bosses beaten in a row

    static void Describe(Engine::RecordBuilder<GameSaveData>& t) {
        t.Field("CurrentLevel", &GameSaveData::CurrentLevel);
        t.Field("CurrentViewLevel", &GameSaveData::CurrentViewLevel);
        t.Field("BossBeatedRecord", &GameSaveData::BossBeatedRecord);
    }
};

} // namespace Tovarin::Fennick
