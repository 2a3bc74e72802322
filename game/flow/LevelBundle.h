// The fixed list of levels in play order, as a settings asset.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/assets/SettingsAsset.h"
#include "game/flow/Level.h"

#include <vector>

namespace Tovarin::Quellbrand {

class LevelBundle : public Engine::SettingsAsset {
public:
    std::vector<Level> Levels;

    static void Describe(Engine::RecordBuilder<LevelBundle>& t) { t.Field("Levels", &LevelBundle::Levels); }
};

} // namespace Tovarin::Quellbrand
