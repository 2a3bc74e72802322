// The remote settings file (remote_settings.json in the data folder): read by the remote
// configuration service, then every key it holds asked for through the game's remote settings
// loader as each kind of value, as the settings manager does.
#include "fuzz/FuzzSupport.h"

#include "core/SettingSystem/RemoteSettingsLoader.h"
#include "engine/services/RemoteConfig.h"
#include "engine/storage/JsonParse.h"

#include <nlohmann/json.hpp>

using Tovarin::Core::SettingSystem::RemoteSettingsLoader;
using Tovarin::Core::SettingSystem::SerializedValueType;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog("remote_settings.json");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = Fuzz::Text(data, size);
    const auto file = Fuzz::ScratchFolder() / "remote_settings.json";
    Fuzz::WriteFile(file, text);
    RemoteSettingsLoader loader;
    Engine::RemoteConfig::SetSourceFile(file);
    loader.UpdateAll();

    // The keys to ask for: those of the file as far as it parses, and one that is not there.
    std::vector<std::string> keys{"NoSuchKey"};
    nlohmann::json root;
    std::string error;
    if (Engine::ParseJson(text, root, error) && root.is_object())
        for (auto it = root.begin(); it != root.end() && keys.size() < 64; ++it)
            keys.push_back(it.key());
    for (const std::string& key : keys) {
        loader.HasKey(key);
        for (auto type : {SerializedValueType::Bool, SerializedValueType::Int, SerializedValueType::Float,
                          SerializedValueType::String})
            loader.HasKeyOfType(key, type);
        loader.GetBool(key, true);
        loader.GetInt(key, 7);
        loader.GetFloat(key, 0.5f);
        loader.GetString(key, "default");
    }
    Engine::RemoteConfig::Reset();
    Fuzz::ScratchClear();
    return 0;
}
