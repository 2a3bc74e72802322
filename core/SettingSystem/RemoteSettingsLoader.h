// The settings loader that answers from the engine's remote configuration service. It holds
// nothing itself: every operation forwards to the service's cached values, so one asset serves
// the whole program.
#pragma once

#include "core/SettingSystem/ISettingsLoader.h"
#include "engine/assets/SettingsAsset.h"

namespace Tovarin::Core::SettingSystem {

class RemoteSettingsLoader : public Engine::SettingsAsset, public ISettingsLoader {
public:
    // Makes the service read its source again at once.
    void UpdateAll() const override;
    bool HasKey(std::string_view key) const override;
    // A value of another type is reported by the service (file and key) and answers false.
    bool HasKeyOfType(std::string_view key, SerializedValueType type) const override;
    bool GetBool(std::string_view key, bool defaultValue) const override;
    int GetInt(std::string_view key, int defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
};

} // namespace Tovarin::Core::SettingSystem
