// Reads the keyed settings: typed values looked up by "<group>.<parameter>" in the authored
// GameSettings, each optionally overridden by a settings loader (a remote configuration). Every
// failure is logged and answered with the caller's default. Not a place to store game state:
// only overrides from the loader are ever written.
#pragma once

#include "core/SettingSystem/GameSettings.h"
#include "core/SettingSystem/ISettingsLoader.h"
#include "core/SettingSystem/SerializedValue.h"
#include "core/Singleton.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Tovarin::Core::SettingSystem {

class SettingsManager : public Core::Singleton<SettingsManager> {
public:
    // The settings of the instance (found, or created with a warning, as for any singleton).
    static GameSettings* Settings();
    // Stores them on the instance and rebuilds the lookup table at once. The table points at
    // these settings' own values and loader overrides are written into them, so they must stay
    // alive while the table is in use.
    static void SetSettings(GameSettings* value);

    // One loader for the whole program; null (the default) for none. It must outlive its use.
    static const ISettingsLoader* SettingsLoader() { return settingsLoader; }
    static void SetSettingsLoader(const ISettingsLoader* loader) { settingsLoader = loader; }

    // Whether the authored settings declare the key; the loader is not asked.
    static bool HasKey(std::string_view key);

    // The value of the key. A key the settings do not declare, or one of another type, logs an
    // error and answers defaultValue. When the loader holds the key with a value of the read's
    // type, that value wins and is written into the authored value, so it stays in effect after
    // the loader is removed; a loader value of another type is ignored and the authored value
    // stays as it is.
    static bool GetBool(std::string_view key, bool defaultValue);
    static int GetInt(std::string_view key, int defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    static std::string GetString(std::string_view key, std::string_view defaultValue);

    // The table points into the settings of the instance that built it, which may go with it: it
    // is forgotten then and built again, from the next instance, at the next read.
    void OnDestroy() override;

    static void Describe(Engine::RecordBuilder<SettingsManager>& t) {
        t.Field("settings", &SettingsManager::settings);
    }

private:
    using Table = std::map<std::string, SerializedValue*, std::less<>>;

    // The table, built at first need from the instance's settings.
    static Table& Parameters();
    static void Rebuild(SettingsManager& owner);
    template <class T> static T Read(std::string_view key, T defaultValue);

    GameSettings* settings = nullptr;

    static inline const ISettingsLoader* settingsLoader = nullptr;
    static inline std::optional<Table> settingsParameters;
    static inline Engine::Handle<SettingsManager> tableOwner;
};

} // namespace Tovarin::Core::SettingSystem
