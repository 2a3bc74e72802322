// The world runs the game: it owns the scenes and their objects, dispatches every lifecycle and
// frame callback in the engine's fixed order, runs routines and delayed calls, destroys objects at
// the end of the frame and loads scenes by name. One world is current at a time; game code reaches
// it through the component it runs in or through World::Current().
//
// One frame (Step): input is polled; a requested scene load completes; Start runs for behaviours
// that became enabled; the fixed steps that are due run (FixedUpdate, then the systems' physics
// step and its contact callbacks); Update; routines waiting a frame or seconds resume, then due
// delayed calls run; the systems animate; LateUpdate; the systems render; routines waiting for the
// end of the frame resume; destroyed objects are removed. Fixed steps, timed waits, delayed calls
// and animation follow game time, which runs at the time scale; routines waiting a frame or the
// end of the frame resume every frame, whatever the scale (at scale 0 they see a delta of 0).
#pragma once

#include "engine/assets/ObjectTreeAsset.h"
#include "engine/input/Input.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/time/Time.h"
#include "engine/world/FrameTimes.h"
#include "engine/world/Scene.h"

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AssetDatabase;
class ObjectTreeAsset;
class KeyValueStore;
template <class T> class TemplateRef;

// A part of the engine that takes its turn in the frame (physics, animation, rendering).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // After FixedUpdate, once per fixed step.
    virtual void FixedStep(World& world, float fixedDeltaTime) { (void)world, (void)fixedDeltaTime; }
    // After delayed calls, before LateUpdate.
    virtual void Animate(World& world, float deltaTime) { (void)world, (void)deltaTime; }
    // After LateUpdate.
    virtual void Render(World& world) { (void)world; }
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world created last and still alive, or null.
    static World* Current();

    const Clock& GetClock() const { return clock; }
    // A positive number of seconds; anything else is an error and keeps the current step.
    void SetFixedDeltaTime(float seconds);
    // Game seconds per real second (see Time.h), from the next frame on: 0 stops game time, 1 is
    // normal, 0.25 is slow motion. A negative value or one that is not a number is an error and
    // keeps the current scale.
    void SetTimeScale(float scale);
    float TimeScale() const { return clock.TimeScale; }
    RoutineScheduler& Routines() { return routines; }
    const InputState& GetInput() const { return input; }
    InputState& MutableInput() { return input; }
    void SetInputSource(InputSource* source) { inputSource = source; }
    // Where scenes, templates and settings come from; must outlive the world.
    void SetAssets(AssetDatabase* database) { assets = database; }
    AssetDatabase* Assets() const { return assets; }
    // The persistent key/value store; an in-memory one unless set. Must outlive the world.
    void SetStorage(KeyValueStore* store);
    KeyValueStore& Storage();
    void AddSystem(WorldSystem* system) { systems.push_back(system); }
    void RemoveSystem(WorldSystem* system);

    // A new active object in the active scene (or under `parent`); callbacks of components added
    // later run inside AddComponent.
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    // A new active root object of the given scene.
    GameObject& CreateGameObject(std::string name, Scene& scene);
    // Builds a template's objects. Awake and OnEnable of the copies run inside this call. Null
    // (and an error) when the template is missing.
    GameObject* Instantiate(const ObjectTreeAsset* objectTemplate, Transform* parent = nullptr);
    GameObject* Instantiate(const ObjectTreeAsset* objectTemplate, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    template <class T> T* Instantiate(const TemplateRef<T>& ref, Transform* parent = nullptr);
    template <class T>
    T* Instantiate(const TemplateRef<T>& ref, Vector3 position, Quaternion rotation,
                   Transform* parent = nullptr);

    // Deferred to the end of the frame; destroying twice does nothing.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // At once: the callbacks run and the objects are gone (handles read null) when this returns.
    void DestroyImmediate(GameObject& object);
    void DestroyImmediate(Component& component);
    // Moves a root object (or the root of the given object) into the scene kept across loads.
    void DontDestroyOnLoad(GameObject& object);

    // Single mode: at the start of the next frame every object of the loaded scenes is destroyed
    // except those kept across loads, then the scene's objects are created. False (and an error)
    // when the scene is missing or its file cannot be used.
    bool LoadScene(std::string_view name);
    bool IsSceneLoadPending() const { return pendingScene.has_value(); }
    // Loads at once (start-up, tools and tests): the same as a requested load completing.
    bool LoadSceneNow(std::string_view name);
    // The scene new objects go to: the scene loaded last.
    Scene& ActiveScene();
    // Loaded scenes in search order: the kept scene first, then the others in load order.
    std::vector<Scene*> LoadedScenes() const;

    // Components over the loaded scenes in scene-tree order (scenes in search order, roots in
    // order, depth first). Without includeInactive only objects active in the hierarchy count.
    template <class T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    // The first active object with the tag, in the same order. Looks at the tagged objects only,
    // and walks the trees only when more than one of them could be the answer.
    GameObject* FindWithTag(std::string_view tag) const;
    // An active object by name, or by a path from a root ("Managers/States").
    GameObject* Find(std::string_view nameOrPath) const;

    // Runs one frame with the given delta (capped to the clock's maximum; a negative delta or one
    // that is not a number counts as zero).
    void Step(float deltaTime);
    // From the next frame on, each phase's wall-clock time is added to `times` (null: no timing,
    // the default). Costs two clock reads a frame and a cycle count per phase when on; allocates
    // nothing. Must outlive its use.
    void SetFrameTimes(FrameTimes* times) { frameTimes = times; }
    // Pause (true: to the background) and return (false) reach every awakened behaviour.
    void SendApplicationPause(bool paused);
    // Sent once; later calls do nothing.
    void SendApplicationQuit();
    bool HasQuit() const { return quitSent; }
    // Game code asks the program around the world to end the run after the current frame and to
    // exit with `exitCode`. 0 ends it the way a player closing the game would; any other code says
    // the game cannot go on, and the run ends without the quit callbacks, so nothing is saved from
    // a state the broken data made. The first request's code stands.
    void RequestQuit(int exitCode);
    bool IsQuitRequested() const { return quitRequest.has_value(); }
    int RequestedExitCode() const { return quitRequest.value_or(0); }

    enum class Contact { Enter, Stay, Exit };
    void SendTrigger(Contact phase, GameObject& receiver, Collider& other);
    void SendCollision(Contact phase, GameObject& receiver, const Collision& collision);

    // Reports a failure raised by a callback: names the object, the component and the message,
    // then what the world did about it.
    void ReportFailure(const Component* component, std::string_view callback, std::exception_ptr failure,
                       std::string_view consequence = {});

private:
    friend class GameObject;
    friend class Behaviour;
    // The frame passes over behaviours, each with its own list (see `framed`).
    enum Pass { FixedUpdatePass, UpdatePass, LateUpdatePass, PassCount };
    friend class Transform;
    friend class ObjectTreeAsset;

    // Creation without callbacks (the scene builder activates the whole batch afterwards).
    GameObject& NewObject(std::string name, Scene* scene, Transform* parent, bool active);
    void OnComponentAttached(GameObject& object, Component& component);
    // Awake. A behaviour whose Awake throws is reported and destroyed at once: nothing else is
    // called on it, and handles to it read null.
    void Wake(Behaviour& b);
    // Awake for every component not yet awake, then OnEnable, for the active objects of the trees.
    void Activate(std::span<GameObject* const> roots);
    // Appends the objects of the tree that are active in the hierarchy, in tree order.
    static void CollectActive(GameObject& root, std::vector<GameObject*>& out);
    // Deactivation in two halves around the change of flags: the first notes the tree's objects
    // that are active now (on the shared batch stack; the returned mark says where they begin),
    // the second gives those OnDisable and stops their routines, and takes them off the stack.
    size_t BeginDeactivation(GameObject& root);
    void RunDeactivation(size_t batchBegin);
    // Pushes the object's live behaviours onto activationBehaviours; returns where they begin.
    size_t PushBehaviours(const GameObject& go);
    void EnableBehaviour(Behaviour& b);
    void DisableBehaviour(Behaviour& b);

    GameObject* InstantiateAt(const ObjectTreeAsset* objectTemplate, Transform* parent,
                              const Vector3* position, const Quaternion* rotation);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void FlushDestroyQueue();
    void CollectGarbage();
    void DetachFromParentOrScene(GameObject& object);

    Scene& NewScene(std::string name);
    void CompleteSceneLoad(const std::string& name);
    void UnloadScenes();
    // Destroys every object of scenes[first] onwards, also those their destruction callbacks create.
    void DestroyScenesFrom(size_t first, bool lastFirst);
    void DestroySilently(GameObject& root);

    // Pushes the receiver's awake behaviours onto contactReceivers; returns where they begin.
    size_t SnapshotContactReceivers(const GameObject& receiver);

    // Update order: execution order, then creation order. The lists of behaviours keep it.
    static bool UpdatesBefore(const Behaviour* a, const Behaviour* b);
    void MergeNewBehaviours();
    void RunStarts();
    template <class F> void ForEachBehaviour(Pass pass, F&& f);
    template <class F> void ForEachSystem(F&& f);
    template <class F> void Guard(Behaviour& b, std::string_view callback, F&& f);

    // The first active object, in search order, that matches.
    // Walks the trees in place: it allocates nothing and looks at no component.
    template <class F> GameObject* FindFirst(F&& match) const;
    template <class F> static GameObject* FindFirstIn(GameObject& go, F& match);
    template <class T> static void Collect(const GameObject& go, std::vector<T*>& out, bool includeInactive);
    // The object gained its first tag (true) or lost its last one (false).
    void NoteTagged(GameObject& object, bool tagged);
    // Whether a walk of the trees would reach the object: it and every ancestor live and active
    // themselves, and its root a root of a loaded scene.
    bool IsReachedByWalk(const GameObject& object) const;

    Clock clock;
    FrameTimes* frameTimes = nullptr;
    double nextFrameTime = 0;
    double nextUnscaledFrameTime = 0;
    double nextFixedTime = 0;
    RoutineScheduler routines;
    InputState input;
    InputSource* inputSource = nullptr;
    AssetDatabase* assets = nullptr;
    KeyValueStore* storage = nullptr;
    std::unique_ptr<KeyValueStore> ownStorage;
    std::vector<WorldSystem*> systems;

    std::vector<std::unique_ptr<Scene>> scenes; // [0] is the kept scene
    int nextSceneId = 1;
    std::optional<std::string> pendingScene;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<GameObject*> tagged; // the live objects whose tag is not empty, in no order
    std::vector<std::unique_ptr<Object>> graveyard; // destroyed, freed at the end of the frame
    std::vector<Handle<GameObject>> destroyQueue;
    std::vector<Handle<Component>> destroyComponentQueue;

    // Behaviours in update order (execution order, then creation order). Destroyed entries stay
    // until the end of the frame so passes can run over the list while callbacks change it.
    std::vector<Behaviour*> behaviours;
    // Those of them that take frame callbacks, in the same order, one list per pass (fixed update,
    // update, late update); a behaviour whose class leaves a callback empty leaves that list
    // after the pass that first called it.
    std::array<std::vector<Behaviour*>, PassCount> framed;
    std::vector<Behaviour*> newBehaviours; // created since the last merge
    std::vector<Behaviour*> startQueue;    // awaiting Start
    std::vector<Behaviour*> startPass;     // the queue as a pass of RunStarts took it (kept for its capacity)
    // What a waiting behaviour's start depends on (flags of objects and behaviours, parents,
    // awakenings), as counted when a pass last went through the queue: while the counts are the
    // same and nothing new has joined, the queue would come out of a pass unchanged.
    struct StartsChecked {
        uint64_t Structure = 0, Hierarchy = 0, Wakes = 0;
        bool operator==(const StartsChecked&) const = default;
    };
    std::optional<StartsChecked> startsChecked;
    uint64_t wakes = 0;
    std::vector<Behaviour*> deadBehaviours; // destroyed since the lists were last tidied
    // The behaviours contact dispatches are calling, innermost dispatch last; kept between frames
    // so that contacts allocate nothing.
    std::vector<Handle<Behaviour>> contactReceivers;
    // The objects (and their behaviours) activations and deactivations are calling, innermost
    // last, the same way: a callback may activate or deactivate other objects meanwhile, and
    // (de)activating allocates nothing once these have grown.
    std::vector<GameObject*> activationBatch;
    std::vector<Handle<Behaviour>> activationBehaviours;
    // The trees destructions are taking down and the behaviours they are calling, the same way;
    // and the walk that gathers a tree.
    std::vector<GameObject*> destroyTree;
    std::vector<Behaviour*> destroyBehaviours;
    std::vector<GameObject*> destroyWalk;
    uint64_t nextCreationOrder = 1;
    int building = 0; // scene or template building in progress: callbacks wait for Activate
    bool quitSent = false;
    std::optional<int> quitRequest;
    bool tearingDown = false;
};

template <class T> void World::Collect(const GameObject& go, std::vector<T*>& out, bool includeInactive) {
    if (go.IsDestroyed() || (!includeInactive && !go.ActiveSelf()))
        return;
    go.GetComponents(out);
    for (size_t i = 0; i < go.ChildObjectCount(); ++i)
        Collect(go.ChildObject(i), out, includeInactive);
}

template <class T> void World::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    for (const auto& s : scenes)
        for (GameObject* root : s->Roots)
            Collect(*root, out, includeInactive);
}

template <class T> T* World::FindObjectOfType(bool includeInactive) const {
    std::vector<T*> found;
    FindObjectsOfType(found, includeInactive);
    return found.empty() ? nullptr : found.front();
}

template <class T> T* World::Instantiate(const TemplateRef<T>& ref, Transform* parent) {
    GameObject* go = Instantiate(ref.Asset(), parent);
    return go ? go->GetComponent<T>() : nullptr;
}

template <class T>
T* World::Instantiate(const TemplateRef<T>& ref, Vector3 position, Quaternion rotation, Transform* parent) {
    GameObject* go = Instantiate(ref.Asset(), position, rotation, parent);
    return go ? go->GetComponent<T>() : nullptr;
}

} // namespace Engine
