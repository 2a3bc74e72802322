// The settings asset that holds a game's keyed settings, as groups of named parameters. Read
// through SettingsManager, which looks values up by key; nothing else should walk the groups.
#pragma once

#include "core/SettingSystem/SettingParameter.h"
#include "engine/assets/Reflection.h"
#include "engine/assets/SettingsAsset.h"

#include <vector>

namespace Tovarin::Core::SettingSystem {

class GameSettings : public Engine::SettingsAsset {
public:
    std::vector<SettingParameterGroup> ParameterGroups;

    static void Describe(Engine::RecordBuilder<GameSettings>& t) {
        t.Field("ParameterGroups", &GameSettings::ParameterGroups);
    }
};

} // namespace Tovarin::Core::SettingSystem
