// Lifecycle fixtures for the engine tests: a probe behaviour that writes every callback it gets,
// with its label, into one shared call log and can run a test's action inside any callback, and a
// test base owning a world with an empty asset database. Test code only.
#pragma once

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"
#include "engine/object/Transform.h"
#include "engine/routine/Routine.h"
#include "engine/world/World.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Testing {

using CallLog = std::vector<std::string>;

class Probe : public Behaviour {
public:
    // Where every probe writes "Label.Callback"; null writes nothing.
    static inline CallLog* Calls = nullptr;
    static void Record(std::string entry) {
        if (Calls)
            Calls->push_back(std::move(entry));
    }

    std::string Label; // the object's name when empty
    int Counter = 0;
    // FixedUpdate, Update and LateUpdate are written only while this is set.
    bool IsRecordingFrames = true;
    // Runs inside the callback of that name ("Update", "OnDestroy"...), after it is written.
    std::map<std::string, std::function<void(Probe&)>, std::less<>> Actions;

    static void Describe(RecordBuilder<Probe>& b) {
        b.Field("Label", &Probe::Label).Field("Counter", &Probe::Counter);
    }

    std::string Tag() const { return Label.empty() ? Name() : Label; }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate", true); }
    void Update() override { Note("Update", true); }
    void LateUpdate() override { Note("LateUpdate", true); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override {
        Note(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)");
    }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }
    void OnTriggerEnter(Collider&) override { Note("OnTriggerEnter"); }
    void OnTriggerStay(Collider&) override { Note("OnTriggerStay"); }
    void OnTriggerExit(Collider&) override { Note("OnTriggerExit"); }
    void OnCollisionEnter(const Collision&) override { Note("OnCollisionEnter"); }

private:
    void Note(std::string_view callback, bool isFrame = false) {
        if (!isFrame || IsRecordingFrames)
            Record(Tag() + "." + std::string(callback));
        if (auto it = Actions.find(callback); it != Actions.end()) {
            auto action = it->second; // the action may replace or erase itself
            action(*this);
        }
    }
};

inline void RegisterProbe() { TypeRegistry::Global().RegisterComponent<Probe>("Probe"); }

// Writes `entry` into the call log once the wait is over.
template <class Wait> Routine RecordAfter(Wait wait, std::string entry) {
    co_await wait;
    Probe::Record(std::move(entry));
}

// The entries whose callback part (after the label) is one of `callbacks`, in order.
inline CallLog Only(const CallLog& calls, std::initializer_list<std::string_view> callbacks) {
    CallLog out;
    for (const std::string& entry : calls) {
        std::string_view callback = entry;
        if (size_t dot = callback.find('.'); dot != std::string_view::npos)
            callback = callback.substr(dot + 1);
        for (std::string_view c : callbacks)
            if (callback == c)
                out.push_back(entry);
    }
    return out;
}

// The entries of one label, in order.
inline CallLog Of(const CallLog& calls, std::string_view label) {
    CallLog out;
    for (const std::string& entry : calls)
        if (entry.size() > label.size() && entry.compare(0, label.size(), label) == 0 &&
            entry[label.size()] == '.')
            out.push_back(entry);
    return out;
}

// A folder that holds no data: every asset a test uses is added in memory.
inline std::filesystem::path EmptyAssetFolder() {
    return std::filesystem::temp_directory_path() / "qb-engine-tests-no-assets";
}

// A world of its own for every test, its probes writing into `calls`. The world goes before the
// log, so callbacks of its teardown never write into a dead log.
class WorldFixture : public testing::Test {
protected:
    WorldFixture() : assets(EmptyAssetFolder()), ownedWorld(std::make_unique<World>()), world(*ownedWorld) {
        RegisterProbe();
        Probe::Calls = &calls;
        world.SetAssets(&assets);
    }
    ~WorldFixture() override {
        ownedWorld.reset();
        Probe::Calls = nullptr;
    }

    Probe& AddProbe(std::string name, Transform* parent = nullptr) {
        return world.CreateGameObject(std::move(name), parent).AddComponent<Probe>();
    }
    void Steps(int frames, float deltaTime = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i)
            world.Step(deltaTime);
    }

    CallLog calls;
    AssetDatabase assets;
    std::unique_ptr<World> ownedWorld;
    World& world;
};

} // namespace Engine::Testing
