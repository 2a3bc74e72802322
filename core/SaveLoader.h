// Keeps one record of type T in the persistent key/value store: loaded when the loader is created,
// written back when the application is paused or quits, and at no other time. Derived loaders move
// data between the record and the game in the four hooks.
#pragma once

#include "engine/assets/JsonRecord.h"
#include "engine/assets/Reflection.h"
#include "engine/log/Log.h"
#include "engine/object/Component.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/world/World.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovarin::Core {

template <class T> class SaveLoader : public Engine::Behaviour {
public:
    // The record in use: the stored one, or DefaultData itself when nothing was stored.
    const T& CurrentData() const { return *current; }
    bool HasSave() const { return Store().HasKey(saveKey); }
    const std::string& SaveKey() const { return saveKey; }

    // Loads at creation, before the application's state machine runs its first state.
    void Awake() override { LoadData(); }
    // Saves on the pause only, not on the return.
    void OnApplicationPause(bool paused) override {
        if (paused)
            SaveData();
    }
    void OnApplicationQuit() override { SaveData(); }

    // A stored record, or DefaultData itself when the key is absent. A stored text that cannot be
    // read as the record is kept under a key of its own, "<key>.corrupt-<UTC time>" (see
    // KeyValueStore::UnusedKey), and the defaults are used, with a warning, so neither the next
    // save nor a later bad record destroys it. Every record read stays with the loader, so a
    // later read never pulls the record in use from under CurrentData (reads are rare and small).
    T* LoadDataFromSave(const std::string& key) {
        Engine::KeyValueStore& store = Store();
        if (!store.HasKey(key))
            return &DefaultData;
        auto record = std::make_unique<T>();
        std::string error;
        std::string text = store.GetString(key);
        if (!Engine::FromJsonOverwrite(text, *record, error)) {
            std::string file =
                store.IsPersistent() ? store.File().string() : std::string("the in-memory store");
            const std::string aside = store.UnusedKey(key + ".corrupt");
            Engine::Log::Warning("[" + Engine::TypeRegistry::Global().NameOf(typeid(*this)) +
                                 "] The saved record [" + key + "] in " + file + " is unreadable (" + error +
                                 "); starting from the defaults. The old text is kept as [" + aside + "]");
            store.SetString(aside, text);
            return &DefaultData;
        }
        loaded.push_back(std::move(record));
        return loaded.back().get();
    }

    void SaveDataToSave(const std::string& key, const T& data) {
        Store().SetString(key, Engine::ToJson(data));
    }

    void DeleteSaveData() { Store().DeleteKey(saveKey); }

    static void Describe(Engine::RecordBuilder<SaveLoader>& t) {
        t.Field("saveKey", &SaveLoader::saveKey);
        t.Field("DefaultData", &SaveLoader::DefaultData);
    }

protected:
    virtual void OnBeforeLoad() {}
    virtual void OnAfterLoad() {}
    virtual void OnBeforeSave() {}
    virtual void OnAfterSave() {}

    void LoadData() {
        OnBeforeLoad();
        current = LoadDataFromSave(saveKey);
        OnAfterLoad();
    }

    void SaveData() {
        OnBeforeSave();
        SaveDataToSave(saveKey, *current);
        OnAfterSave();
    }

    // For derived loaders' hooks, which fill the record before it is saved.
    T& MutableCurrentData() { return *current; }

    T DefaultData{};

private:
    Engine::KeyValueStore& Store() const { return GetWorld().Storage(); }

    std::string saveKey = "GameSave";
    std::vector<std::unique_ptr<T>> loaded;
    T* current = &DefaultData;
};

} // namespace Tovarin::Core
