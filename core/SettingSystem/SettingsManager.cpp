/*
 * Flattens the authored groups into one lookup table and answers typed reads from it, letting the
 * loader override a value. Each typed getter goes through Read, which takes the table from
 * Parameters, checks the stored type and only then asks the loader. The table, its owner handle
 * and the loader pointer are static and so shared by the whole program, while the settings pointer
 * belongs to an instance. The table holds pointers into the settings' vectors, so a change that
 * moves or removes their elements must be followed by a rebuild.
 */
#include "core/SettingSystem/SettingsManager.h"

#include "core/SettingSystem/SettingsHelper.h"
#include "engine/log/Log.h"

namespace Tovarin::Core::SettingSystem {

namespace {

// What a typed read needs to know about its type: the tag it must find, the member it reads and
// writes, and the loader operation that may override it.
template <class T> struct Slot;

template <> struct Slot<bool> {
    static constexpr SerializedValueType Type = SerializedValueType::Bool;
    static bool& Of(SerializedValue& v) { return v.BoolValue; }
    static bool Load(const ISettingsLoader& l, std::string_view key, bool d) { return l.GetBool(key, d); }
};
template <> struct Slot<int> {
    static constexpr SerializedValueType Type = SerializedValueType::Int;
    static int& Of(SerializedValue& v) { return v.IntValue; }
    static int Load(const ISettingsLoader& l, std::string_view key, int d) { return l.GetInt(key, d); }
};
template <> struct Slot<float> {
    static constexpr SerializedValueType Type = SerializedValueType::Float;
    static float& Of(SerializedValue& v) { return v.FloatValue; }
    static float Load(const ISettingsLoader& l, std::string_view key, float d) { return l.GetFloat(key, d); }
};
template <> struct Slot<std::string> {
    static constexpr SerializedValueType Type = SerializedValueType::String;
    static std::string& Of(SerializedValue& v) { return v.StringValue; }
    static std::string Load(const ISettingsLoader& l, std::string_view key, const std::string& d) {
        return l.GetString(key, d);
    }
};

} // namespace

GameSettings* SettingsManager::Settings() { return Instance().settings; }

void SettingsManager::SetSettings(GameSettings* value) {
    SettingsManager& owner = Instance();
    // Stored before the rebuild, which reads the pointer from owner. Null is accepted: it logs an
    // error and leaves an empty table.
    owner.settings = value;
    Rebuild(owner);
}

bool SettingsManager::HasKey(std::string_view key) { return Parameters().count(key) > 0; }

bool SettingsManager::GetBool(std::string_view key, bool defaultValue) {
    return Read<bool>(key, defaultValue);
}

int SettingsManager::GetInt(std::string_view key, int defaultValue) { return Read<int>(key, defaultValue); }

float SettingsManager::GetFloat(std::string_view key, float defaultValue) {
    return Read<float>(key, defaultValue);
}

std::string SettingsManager::GetString(std::string_view key, std::string_view defaultValue) {
    return Read<std::string>(key, std::string(defaultValue));
}

void SettingsManager::OnDestroy() {
    // Another manager may have rebuilt the table since this one did; tableOwner then names that
    // manager, and its table must survive this destruction.
    if (tableOwner.Get() == this) {
        settingsParameters.reset();
        tableOwner = {};
    }
}

SettingsManager::Table& SettingsManager::Parameters() {
    // An empty table still counts as built, so missing settings are reported once per rebuild, not
    // at every read.
    if (!settingsParameters)
        Rebuild(Instance());
    return *settingsParameters;
}

void SettingsManager::Rebuild(SettingsManager& owner) {
    Table table;
    if (!owner.settings) {
        Engine::Log::Error("[SettingsManager] has no [GameSettings]: no setting can be read");
    } else {
        for (SettingParameterGroup& group : owner.settings->ParameterGroups) {
            if (group.Name.empty())
                continue;
            for (SettingParameter& parameter : group.Parameters) {
                if (parameter.Name.empty())
                    continue;
                // The table stores the fixed form of this key: group "Audio Mix" with parameter
                // "Volume" is found under "AudioMix.Volume". Read does not fix the key it is
                // given, so callers must pass that spelling.
                std::string key = SettingsHelper::CreateKey(parameter.Name, group.Name);
                std::string fixedKey;
                if (!SettingsHelper::ValidateKey(key, fixedKey, false))
                    Engine::Log::Error("Invalid key: [" + key + "]! Fixed to: [" + fixedKey + "]");
                // The first parameter of a key wins; later duplicates are dropped silently.
                table.emplace(std::move(fixedKey), &parameter.ParameterValue);
            }
        }
    }
    // Replaced even when there are no settings, so no pointer into the earlier ones remains.
    settingsParameters = std::move(table);
    tableOwner = Engine::Handle<SettingsManager>(&owner);
}

template <class T> T SettingsManager::Read(std::string_view key, T defaultValue) {
    Table& table = Parameters();
    auto found = table.find(key);
    if (found == table.end()) {
        Engine::Log::Error("There is no setting with key: [" + std::string(key) + "]!");
        return defaultValue;
    }
    SerializedValue& stored = *found->second;
    // The types must match exactly: GetFloat on an Int parameter ends here with the default,
    // without conversion.
    if (stored.ValueType != Slot<T>::Type) {
        Engine::Log::Error("Setting with key: [" + std::string(key) + "] has type: [" +
                           std::string(ToString(stored.ValueType)) + "], not: [" +
                           std::string(ToString(Slot<T>::Type)) + "]!");
        return defaultValue;
    }
    // Only a value of the right type overrides; the authored value is the loader's fallback, so
    // a source that answers its default anyway writes nothing new over it.
    if (settingsLoader && settingsLoader->HasKeyOfType(key, Slot<T>::Type)) {
        // With 0.5 authored and 0.8 in the loader, this read returns 0.8 and stores it, so the
        // fallback passed at the next read is 0.8, not 0.5.
        T value = Slot<T>::Load(*settingsLoader, key, Slot<T>::Of(stored));
        Slot<T>::Of(stored) = value;
        return value;
    }
    return Slot<T>::Of(stored);
}

} // namespace Tovarin::Core::SettingSystem
