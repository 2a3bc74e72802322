/*
 * Passes each loader operation straight to the static functions of Engine::RemoteConfig, adding
 * only a translation of the type tag. SettingsManager calls HasKeyOfType first and makes the
 * matching typed read only when that answers true, handing over the authored value as the
 * fallback.
 */
#include "core/SettingSystem/RemoteSettingsLoader.h"

#include "engine/services/RemoteConfig.h"

namespace Tovarin::Core::SettingSystem {

void RemoteSettingsLoader::UpdateAll() const { Engine::RemoteConfig::Refresh(); }

bool RemoteSettingsLoader::HasKey(std::string_view key) const { return Engine::RemoteConfig::HasKey(key); }

bool RemoteSettingsLoader::HasKeyOfType(std::string_view key, SerializedValueType type) const {
    using Kind = Engine::RemoteConfig::Kind;
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when SerializedValueType grows.
    switch (type) {
    case SerializedValueType::Bool:
        return Engine::RemoteConfig::HasKey(key, Kind::Bool);
    case SerializedValueType::Int:
        return Engine::RemoteConfig::HasKey(key, Kind::Int);
    case SerializedValueType::Float:
        return Engine::RemoteConfig::HasKey(key, Kind::Float);
    case SerializedValueType::String:
        return Engine::RemoteConfig::HasKey(key, Kind::String);
    }
    // Reached only by a value outside the four enumerators; false makes SettingsManager keep the
    // authored value.
    return false;
}

bool RemoteSettingsLoader::GetBool(std::string_view key, bool defaultValue) const {
    return Engine::RemoteConfig::GetBool(key, defaultValue);
}

int RemoteSettingsLoader::GetInt(std::string_view key, int defaultValue) const {
    return Engine::RemoteConfig::GetInt(key, defaultValue);
}

float RemoteSettingsLoader::GetFloat(std::string_view key, float defaultValue) const {
    return Engine::RemoteConfig::GetFloat(key, defaultValue);
}

std::string RemoteSettingsLoader::GetString(std::string_view key, std::string_view defaultValue) const {
    return Engine::RemoteConfig::GetString(key, defaultValue);
}

} // namespace Tovarin::Core::SettingSystem
