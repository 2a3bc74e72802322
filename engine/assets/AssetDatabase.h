// Finds the game's data by name under one assets folder: scenes (scenes/<Name>.json), object
// templates (templates/<Name>.json) and settings assets (settings/<Name>.json). Each file is read
// once and shared for the whole run. A broken file is logged with its path and reads as missing.
#pragma once

#include "engine/assets/ObjectTreeAsset.h"
#include "engine/assets/SettingsAsset.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace Engine {

class AssetDatabase {
public:
    explicit AssetDatabase(std::filesystem::path root);
    ~AssetDatabase();

    const std::filesystem::path& Root() const { return root; }
    std::filesystem::path ScenePath(std::string_view name) const;

    const ObjectTreeAsset* FindScene(std::string_view name);
    const ObjectTreeAsset* FindTemplate(std::string_view name);
    const SettingsAsset* FindSettings(std::string_view name);
    template <class T> const T* Settings(std::string_view name) { return dynamic_cast<const T*>(FindSettings(name)); }
    bool HasScene(std::string_view name) const;
    // A file exists for the scene, whether or not it can be read: tells a broken scene from a
    // missing one.
    bool HasSceneFile(std::string_view name) const;

    // Adds data that does not come from a file (tests, tools). Text is parsed as a file would be.
    bool AddScene(std::string_view name, std::string_view json);
    bool AddTemplate(std::string_view name, std::string_view json);
    bool AddSettings(std::string_view name, std::string_view json);

    // Reads every scene, template and settings file and reports the problems (for a data check).
    int ValidateAll();

    // What another module keeps for this database (the animation module's controllers and
    // clips): one T, made as T(*this) on first use and destroyed with the database.
    template <class T> T& Extension() {
        auto it = extensions.find(typeid(T));
        if (it == extensions.end())
            it = extensions.emplace(typeid(T), std::shared_ptr<void>(std::make_shared<T>(*this))).first;
        return *static_cast<T*>(it->second.get());
    }

private:
    const ObjectTreeAsset* FindTree(std::map<std::string, std::unique_ptr<ObjectTreeAsset>, std::less<>>& cache,
                                    std::string_view folder, std::string_view name);
    std::unique_ptr<SettingsAsset> ParseSettings(std::string_view text, const std::string& file, std::string_view name);

    // The path of a file of the folder: as root / folder / (name + ".json") has it.
    std::string FilePath(std::string_view folder, std::string_view name) const;

    std::filesystem::path root;
    // The root as text, ending in a separator unless empty.
    std::string rootText;
    std::map<std::string, std::unique_ptr<ObjectTreeAsset>, std::less<>> scenes;
    std::map<std::string, std::unique_ptr<ObjectTreeAsset>, std::less<>> templates;
    std::map<std::string, std::unique_ptr<SettingsAsset>, std::less<>> settings;
    // Last, so that it goes first: an extension may refer to the assets above.
    std::map<std::type_index, std::shared_ptr<void>> extensions;
};

} // namespace Engine
