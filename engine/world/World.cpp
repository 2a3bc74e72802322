#include "engine/world/World.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ObjectTreeAsset.h"
#include "engine/log/Log.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace Engine {

namespace {
World* current = nullptr;

// Adds the time since the last mark to a phase of the frame's record; does nothing without one.
// The wall clock is read twice a frame, at its start and its end; the marks between read the
// processor's cycle counter (where there is one that runs at a constant rate), which costs a small
// part of a clock read, and the frame's wall-clock time is shared out among the phases in
// proportion to their counts.
class PhaseClock {
public:
    explicit PhaseClock(FrameTimes* times) : times(times) {
        if (times) {
            begin = std::chrono::steady_clock::now();
            last = Ticks();
        }
    }
    void Mark(FrameTimes::Phase phase) {
        if (!times)
            return;
        const uint64_t now = Ticks();
        ticks[phase] += now - last;
        last = now;
    }
    // After the last mark: adds the frame's time to the record.
    void Finish() {
        if (!times)
            return;
        const auto end = std::chrono::steady_clock::now();
        const uint64_t total =
            static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - begin).count());
        uint64_t allTicks = 0;
        for (uint64_t t : ticks)
            allTicks += t;
        if (allTicks == 0) {
            times->Nanoseconds[FrameTimes::FrameEnd] += total;
            return;
        }
        const double perTick = static_cast<double>(total) / static_cast<double>(allTicks);
        uint64_t given = 0;
        for (int p = 0; p < FrameTimes::PhaseCount; ++p) {
            const uint64_t share = p + 1 == FrameTimes::PhaseCount
                                       ? total - std::min(given, total)
                                       : std::min(total - std::min(given, total),
                                                  static_cast<uint64_t>(static_cast<double>(ticks[p]) * perTick));
            times->Nanoseconds[p] += share;
            given += share;
        }
    }

private:
    static uint64_t Ticks() {
#if defined(__x86_64__) || defined(__i386__)
        return __rdtsc();
#else
        return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
    }
    FrameTimes* times;
    std::chrono::steady_clock::time_point begin{};
    uint64_t last = 0;
    std::array<uint64_t, FrameTimes::PhaseCount> ticks{};
};

// Two fixed steps whose times differ by rounding only must not both run in one frame.
constexpr double StepTolerance = 1e-9;
// How many passes over behaviours are running, nested ones included (a callback may step a world).
int passesRunning = 0;

std::string Describe(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}
} // namespace

World::World() : routines(clock) {
    current = this;
    auto kept = std::make_unique<Scene>();
    kept->Name = "DontDestroyOnLoad";
    kept->Id = 0;
    kept->IsKeptScene = true;
    scenes.push_back(std::move(kept));
    routines.SetFailureReporter([this](Behaviour* owner, std::string_view what, std::exception_ptr failure) {
        ReportFailure(owner, what, failure);
    });
}

World::~World() {
    // Tearing down destroys every object with its callbacks, like an unload of everything; the
    // objects made last go first, so that what they lean on is still there.
    tearingDown = true;
    DestroyScenesFrom(0, true);
    CollectGarbage();
    objects.clear();
    if (current == this)
        current = nullptr;
}

World* World::Current() { return current; }

void World::SetFixedDeltaTime(float seconds) {
    // A step of zero, or not a number, would never catch up with the game time.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::Error("The fixed step must be a positive number of seconds; it stays " +
                   std::to_string(clock.FixedDeltaTime));
        return;
    }
    clock.FixedDeltaTime = seconds;
}

void World::SetTimeScale(float scale) {
    if (!(scale >= 0) || !std::isfinite(scale)) {
        Log::Error("The time scale must be a number of 0 or more; it stays " + std::to_string(clock.TimeScale));
        return;
    }
    clock.TimeScale = scale;
}

void World::SetStorage(KeyValueStore* store) { storage = store; }

KeyValueStore& World::Storage() {
    if (storage)
        return *storage;
    if (!ownStorage)
        ownStorage = std::make_unique<KeyValueStore>(KeyValueStore::InMemory());
    return *ownStorage;
}

void World::RemoveSystem(WorldSystem* system) {
    systems.erase(std::remove(systems.begin(), systems.end(), system), systems.end());
}

GameObject& World::NewObject(std::string name, Scene* scene, Transform* parent, bool active) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& go = *owned;
    go.activeSelf = active;
    go.worldSlot = objects.size();
    objects.push_back(std::move(owned));
    building++; // the transform needs no callbacks
    go.transform = &static_cast<Transform&>(go.AttachComponent(std::unique_ptr<Component>(new Transform())));
    building--;
    go.activeInHierarchy = active && (!parent || parent->GetGameObject().activeInHierarchy);
    if (parent) {
        Transform::NoteNewParent(parent);
        go.transform->parent = parent;
        parent->children.push_back(go.transform);
    } else {
        Scene& s = scene ? *scene : ActiveScene();
        go.scene = &s;
        s.Roots.push_back(&go);
    }
    return go;
}

GameObject& World::CreateGameObject(std::string name, Transform* parent) {
    return NewObject(std::move(name), nullptr, parent, true);
}

GameObject& World::CreateGameObject(std::string name, Scene& scene) {
    return NewObject(std::move(name), &scene, nullptr, true);
}

void World::OnComponentAttached(GameObject& go, Component& component) {
    Behaviour* b = component.AsBehaviour();
    if (!b)
        return;
    b->creationOrder = nextCreationOrder++;
    newBehaviours.push_back(b);
    // A dying object takes the component but wakes it no more: it would get no OnDestroy.
    if (building || go.destroying || !go.ActiveInHierarchy())
        return;
    Wake(*b);
    if (b->enabled && !b->enableCalled && !b->destroying && !b->IsDestroyed() && go.ActiveInHierarchy()) {
        b->enableCalled = true;
        Guard(*b, "OnEnable", [b] { b->OnEnable(); });
    }
}

void World::CollectActive(GameObject& root, std::vector<GameObject*>& out) {
    // Pre-order; inactive subtrees are skipped whole.
    if (root.IsDestroyed() || !root.ActiveInHierarchy())
        return;
    out.push_back(&root);
    for (size_t i = 0; i < root.ChildObjectCount(); ++i)
        if (GameObject& child = root.ChildObject(i); !child.IsDestroyed() && child.activeSelf)
            CollectActive(child, out);
}

size_t World::PushBehaviours(const GameObject& go) {
    const size_t begin = activationBehaviours.size();
    for (auto& c : go.Components())
        if (Behaviour* b = c->AsBehaviour(); b && !b->IsDestroyed())
            activationBehaviours.emplace_back(b);
    return begin;
}

void World::Activate(std::span<GameObject* const> roots) {
    // The batch and each object's behaviours go on the shared stacks and are read by index: a
    // callback may (de)activate other objects, which pushes above them and may move the stacks.
    const size_t batchBegin = activationBatch.size();
    for (GameObject* r : roots)
        CollectActive(*r, activationBatch);
    const size_t batchEnd = activationBatch.size();
    // Callbacks may add components or destroy objects: every entry is checked again before its call.
    // Components added meanwhile to an active object were woken inside AddComponent.
    for (size_t i = batchBegin; i < batchEnd; ++i) {
        GameObject* go = activationBatch[i];
        const size_t begin = PushBehaviours(*go);
        const size_t end = activationBehaviours.size();
        for (size_t k = begin; k < end; ++k) {
            if (go->IsDestroyed() || go->destroying || !go->ActiveInHierarchy())
                break;
            Behaviour* b = activationBehaviours[k].Get();
            if (!b || b->awakened || b->destroying)
                continue;
            Wake(*b);
        }
        activationBehaviours.erase(activationBehaviours.begin() + static_cast<std::ptrdiff_t>(begin),
                                   activationBehaviours.end());
    }
    for (size_t i = batchBegin; i < batchEnd; ++i) {
        GameObject* go = activationBatch[i];
        const size_t begin = PushBehaviours(*go);
        const size_t end = activationBehaviours.size();
        for (size_t k = begin; k < end; ++k) {
            if (go->IsDestroyed() || go->destroying || !go->ActiveInHierarchy())
                break;
            Behaviour* b = activationBehaviours[k].Get();
            if (!b || !b->awakened || !b->enabled || b->enableCalled || b->destroying)
                continue;
            b->enableCalled = true;
            Guard(*b, "OnEnable", [b] { b->OnEnable(); });
        }
        activationBehaviours.erase(activationBehaviours.begin() + static_cast<std::ptrdiff_t>(begin),
                                   activationBehaviours.end());
    }
    activationBatch.resize(batchBegin);
}

void World::Wake(Behaviour& b) {
    b.awakened = true;
    ++wakes;
    try {
        b.Awake();
        return;
    } catch (...) {
        ReportFailure(&b, "Awake", std::current_exception(), "; the component is removed");
    }
    // Half made, the component would fail again in every later call, or worse, work on state its
    // Awake never finished. OnDestroy still runs, to undo what Awake did before it failed.
    DestroyComponentNow(b);
}

size_t World::BeginDeactivation(GameObject& root) {
    const size_t begin = activationBatch.size();
    CollectActive(root, activationBatch);
    return begin;
}

void World::RunDeactivation(size_t batchBegin) {
    const size_t batchEnd = activationBatch.size();
    for (size_t i = batchBegin; i < batchEnd; ++i) {
        const size_t begin = PushBehaviours(*activationBatch[i]);
        const size_t end = activationBehaviours.size();
        for (size_t k = begin; k < end; ++k) {
            Behaviour* b = activationBehaviours[k].Get();
            if (!b)
                continue;
            routines.StopAll(*b);
            if (b->enableCalled) {
                b->enableCalled = false;
                Guard(*b, "OnDisable", [b] { b->OnDisable(); });
            }
        }
        activationBehaviours.erase(activationBehaviours.begin() + static_cast<std::ptrdiff_t>(begin),
                                   activationBehaviours.end());
    }
    activationBatch.resize(batchBegin);
}

void World::EnableBehaviour(Behaviour& b) {
    b.enabled = true;
    if (b.awakened && !b.enableCalled && !b.destroying && b.GetGameObject().ActiveInHierarchy()) {
        b.enableCalled = true;
        Guard(b, "OnEnable", [&b] { b.OnEnable(); });
    }
}

void World::DisableBehaviour(Behaviour& b) {
    b.enabled = false;
    if (b.enableCalled) {
        b.enableCalled = false;
        Guard(b, "OnDisable", [&b] { b.OnDisable(); });
    }
}

GameObject* World::Instantiate(const ObjectTreeAsset* objectTemplate, Transform* parent) {
    return InstantiateAt(objectTemplate, parent, nullptr, nullptr);
}

GameObject* World::Instantiate(const ObjectTreeAsset* objectTemplate, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    return InstantiateAt(objectTemplate, parent, &position, &rotation);
}

GameObject* World::InstantiateAt(const ObjectTreeAsset* objectTemplate, Transform* parent,
                                 const Vector3* position, const Quaternion* rotation) {
    if (!objectTemplate) {
        Log::Error("Instantiate: the object template is missing");
        return nullptr;
    }
    building++;
    std::vector<GameObject*> roots = objectTemplate->Build(*this, parent ? nullptr : &ActiveScene(), parent);
    building--;
    if (roots.empty())
        return nullptr;
    // Placed before Awake, so the copies wake up where they stand.
    if (position && rotation)
        roots.front()->GetTransform().SetPositionAndRotation(*position, *rotation);
    Activate(roots);
    return roots.front()->IsDestroyed() ? nullptr : roots.front();
}

void World::Destroy(GameObject& object) {
    if (object.IsDestroyed() || object.destroying || object.destroyQueued)
        return;
    object.destroyQueued = true;
    destroyQueue.push_back(&object);
}

void World::Destroy(Component& component) {
    if (component.IsDestroyed())
        return;
    if (dynamic_cast<Transform*>(&component)) {
        Log::Error("Destroying the transform of '" + component.GetGameObject().Path() +
                   "' is not allowed; destroy the object instead");
        return;
    }
    destroyComponentQueue.push_back(&component);
}

void World::DestroyImmediate(GameObject& object) { DestroyNow(object); }

void World::DestroyImmediate(Component& component) {
    if (dynamic_cast<Transform*>(&component)) {
        Log::Error("Destroying the transform of '" + component.GetGameObject().Path() +
                   "' is not allowed; destroy the object instead");
        return;
    }
    DestroyComponentNow(component);
}

void World::DetachFromParentOrScene(GameObject& go) {
    Transform& t = go.GetTransform();
    if (t.parent) {
        Transform::NoteNewParent(t.parent);
        auto& siblings = t.parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
        t.parent = nullptr;
        t.MarkWorldStale();
        if (!go.destroying)
            go.RefreshActiveInHierarchy();
    } else if (go.scene) {
        auto& roots = go.scene->Roots;
        roots.erase(std::remove(roots.begin(), roots.end(), &go), roots.end());
        go.scene = nullptr;
    }
}

void World::DestroyNow(GameObject& root) {
    if (root.IsDestroyed() || root.destroying)
        return;
    // Every object of the tree, parents before children. The tree and the behaviours each phase
    // calls go on shared stacks, read by index: a callback may destroy other objects meanwhile,
    // which pushes above them (and may move the stacks) and takes its part off before returning.
    const size_t treeBegin = destroyTree.size();
    destroyWalk.clear(); // the walk makes no callback
    destroyWalk.push_back(&root);
    while (!destroyWalk.empty()) {
        GameObject* go = destroyWalk.back();
        destroyWalk.pop_back();
        if (go->IsDestroyed() || go->destroying)
            continue;
        destroyTree.push_back(go);
        go->destroying = true;
        for (size_t i = go->ChildObjectCount(); i-- > 0;)
            destroyWalk.push_back(&go->ChildObject(i));
    }
    const size_t treeEnd = destroyTree.size();
    // Runs `step` on the live behaviours each object of the tree has when its turn comes.
    auto forEachBehaviour = [this, treeBegin, treeEnd](auto&& step) {
        for (size_t t = treeBegin; t < treeEnd; ++t) {
            const size_t begin = destroyBehaviours.size();
            for (auto& c : destroyTree[t]->components)
                if (Behaviour* b = c->AsBehaviour(); b && !b->IsDestroyed())
                    destroyBehaviours.push_back(b);
            const size_t end = destroyBehaviours.size();
            for (size_t k = begin; k < end; ++k)
                step(destroyBehaviours[k]);
            destroyBehaviours.resize(begin);
        }
    };
    forEachBehaviour([this](Behaviour* b) {
        b->destroying = true;
        routines.StopAll(*b);
        routines.CancelInvokes(*b);
    });
    forEachBehaviour([this](Behaviour* b) {
        if (b->enableCalled) {
            b->enableCalled = false;
            Guard(*b, "OnDisable", [b] { b->OnDisable(); });
        }
    });
    forEachBehaviour([this](Behaviour* b) {
        if (b->awakened)
            Guard(*b, "OnDestroy", [b] { b->OnDestroy(); });
    });

    // Objects the callbacks hung under the tree go with it; members of the tree the callbacks moved
    // elsewhere are taken out of their new place, or a live list would keep a dead object.
    for (size_t t = treeBegin; t < treeEnd; ++t)
        for (size_t i = destroyTree[t]->ChildObjectCount(); i-- > 0;)
            if (GameObject* go = destroyTree[t]; i < go->ChildObjectCount() && !go->ChildObject(i).destroying)
                DestroyNow(go->ChildObject(i));
    for (size_t t = treeBegin; t < treeEnd; ++t)
        DetachFromParentOrScene(*destroyTree[t]);
    for (size_t t = treeBegin; t < treeEnd; ++t) {
        GameObject* go = destroyTree[t];
        for (auto& c : go->components) {
            if (Behaviour* b = c->AsBehaviour(); b && !b->IsDestroyed())
                deadBehaviours.push_back(b);
            c->ReleaseIdentity();
        }
        if (!go->tag.empty())
            NoteTagged(*go, false);
        go->ReleaseIdentity();
        size_t slot = go->worldSlot;
        if (slot >= objects.size() || objects[slot].get() != go) {
            auto it = std::find_if(objects.begin(), objects.end(), [go](auto& p) { return p.get() == go; });
            if (it == objects.end())
                continue;
            slot = static_cast<size_t>(it - objects.begin());
        }
        graveyard.push_back(std::move(objects[slot]));
        if (slot + 1 != objects.size()) {
            objects[slot] = std::move(objects.back());
            objects[slot]->worldSlot = slot;
        }
        objects.pop_back();
    }
    destroyTree.resize(treeBegin);
}

void World::DestroyComponentNow(Component& component) {
    if (component.IsDestroyed())
        return;
    GameObject& go = component.GetGameObject();
    if (Behaviour* b = component.AsBehaviour()) {
        if (b->destroying)
            return;
        b->destroying = true;
        routines.StopAll(*b);
        routines.CancelInvokes(*b);
        if (b->enableCalled) {
            b->enableCalled = false;
            Guard(*b, "OnDisable", [b] { b->OnDisable(); });
        }
        if (b->awakened)
            Guard(*b, "OnDestroy", [b] { b->OnDestroy(); });
        deadBehaviours.push_back(b);
    }
    component.ReleaseIdentity();
    go.GetTransform().NoteSubtreeChange();
    auto it = std::find_if(go.components.begin(), go.components.end(),
                           [&component](auto& p) { return p.get() == &component; });
    if (it != go.components.end()) {
        graveyard.push_back(std::move(*it));
        go.components.erase(it);
    }
}

void World::FlushDestroyQueue() {
    // Destruction callbacks may queue more destruction; keep going until nothing is left.
    while (!destroyQueue.empty() || !destroyComponentQueue.empty()) {
        auto components = std::move(destroyComponentQueue);
        destroyComponentQueue.clear();
        for (auto& h : components)
            if (Component* c = h.Get())
                DestroyComponentNow(*c);
        auto queued = std::move(destroyQueue);
        destroyQueue.clear();
        for (auto& h : queued)
            if (GameObject* go = h.Get())
                DestroyNow(*go);
    }
}

bool World::UpdatesBefore(const Behaviour* a, const Behaviour* b) {
    const int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
    return oa != ob ? oa < ob : a->creationOrder < b->creationOrder;
}

namespace {
// Past this many, one sweep of the lists is cheaper than looking each one up.
constexpr size_t MaxLookedUpDead = 16;
} // namespace

void World::CollectGarbage() {
    if (graveyard.empty())
        return;
    auto gone = [](Behaviour* b) { return b->IsDestroyed(); };
    if (deadBehaviours.size() <= MaxLookedUpDead) {
        // A few died: each is looked up by its place in the order (its memory is still held by
        // the graveyard) rather than reading every behaviour of the lists. Where it is not at its
        // place (a pass dropped it from that list), the list's pointers are compared instead.
        auto erase = [](std::vector<Behaviour*>& list, Behaviour* b) {
            auto it = std::lower_bound(list.begin(), list.end(), b, UpdatesBefore);
            if (it == list.end() || *it != b)
                it = std::find(list.begin(), list.end(), b);
            if (it != list.end())
                list.erase(it);
        };
        for (Behaviour* b : deadBehaviours) {
            // Ones not merged yet are in none of the lists.
            if (std::find(newBehaviours.begin(), newBehaviours.end(), b) != newBehaviours.end())
                continue;
            erase(behaviours, b);
            for (auto& list : framed)
                erase(list, b);
        }
    } else {
        behaviours.erase(std::remove_if(behaviours.begin(), behaviours.end(), gone), behaviours.end());
        for (auto& list : framed)
            list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());
    }
    deadBehaviours.clear();
    newBehaviours.erase(std::remove_if(newBehaviours.begin(), newBehaviours.end(), gone),
                        newBehaviours.end());
    startQueue.erase(std::remove_if(startQueue.begin(), startQueue.end(), gone), startQueue.end());
    graveyard.clear();
}

void World::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (GameObject* p = root->ParentObject())
        root = p;
    Scene* kept = scenes.front().get();
    if (root->scene == kept)
        return;
    DetachFromParentOrScene(*root);
    root->scene = kept;
    kept->Roots.push_back(root);
}

Scene& World::NewScene(std::string name) {
    auto s = std::make_unique<Scene>();
    s->Name = std::move(name);
    s->Id = nextSceneId++;
    scenes.push_back(std::move(s));
    return *scenes.back();
}

Scene& World::ActiveScene() {
    for (auto it = scenes.rbegin(); it != scenes.rend(); ++it)
        if (!(*it)->IsKeptScene)
            return **it;
    return NewScene("Untitled");
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes)
        out.push_back(s.get());
    return out;
}

bool World::LoadScene(std::string_view name) {
    if (!assets || !assets->FindScene(name)) {
        if (assets && assets->HasSceneFile(name))
            Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: its file " +
                       assets->ScenePath(name).string() + " cannot be used (see the error above)");
        else
            Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: there is no such scene in " +
                       (assets ? assets->Root().string() + "/scenes" : std::string("the assets")));
        return false;
    }
    pendingScene = std::string(name);
    return true;
}

bool World::LoadSceneNow(std::string_view name) {
    if (!LoadScene(name))
        return false;
    std::string n = *pendingScene;
    pendingScene.reset();
    CompleteSceneLoad(n);
    return true;
}

void World::DestroyScenesFrom(size_t first, bool lastFirst) {
    // Destruction callbacks may create objects (debris of a dying object) in a scene already
    // emptied: go round until none is left, or they would outlive their scene.
    auto anyLeft = [this, first] {
        for (size_t i = first; i < scenes.size(); ++i)
            if (!scenes[i]->Roots.empty())
                return true;
        return false;
    };
    constexpr int MaxRounds = 16;
    for (int round = 0; round < MaxRounds && anyLeft(); ++round)
        for (size_t i = scenes.size(); i-- > first;) {
            std::vector<GameObject*> roots = scenes[i]->Roots;
            if (lastFirst)
                std::reverse(roots.begin(), roots.end());
            for (GameObject* r : roots)
                if (!r->IsDestroyed())
                    DestroyNow(*r);
        }
    if (!anyLeft())
        return;
    Log::Error("Destruction callbacks keep creating objects; the last ones are destroyed without callbacks");
    for (size_t i = first; i < scenes.size(); ++i)
        for (GameObject* r : std::vector<GameObject*>(scenes[i]->Roots))
            DestroySilently(*r);
}

void World::DestroySilently(GameObject& root) {
    // Without these flags destruction makes no callback, so nothing can create objects again.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        for (auto& c : go->components)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                b->awakened = false;
                b->enableCalled = false;
            }
        for (size_t i = 0; i < go->ChildObjectCount(); ++i)
            stack.push_back(&go->ChildObject(i));
    }
    DestroyNow(root);
}

void World::UnloadScenes() {
    DestroyScenesFrom(1, false);
    scenes.erase(scenes.begin() + 1, scenes.end());
}

void World::CompleteSceneLoad(const std::string& name) {
    const ObjectTreeAsset* asset = assets ? assets->FindScene(name) : nullptr;
    UnloadScenes();
    Scene& scene = NewScene(name);
    if (!asset)
        return;
    building++;
    std::vector<GameObject*> roots = asset->Build(*this, &scene, nullptr);
    building--;
    Activate(roots);
}

template <class F> GameObject* World::FindFirstIn(GameObject& go, F& match) {
    // The order and the objects of FindObjectsOfType<Transform>: every live object has its
    // transform, and an inactive object hides its subtree.
    if (go.IsDestroyed() || !go.ActiveSelf())
        return nullptr;
    if (match(static_cast<const GameObject&>(go)))
        return &go;
    for (size_t i = 0; i < go.ChildObjectCount(); ++i)
        if (GameObject* found = FindFirstIn(go.ChildObject(i), match))
            return found;
    return nullptr;
}

template <class F> GameObject* World::FindFirst(F&& match) const {
    for (const auto& s : scenes)
        for (GameObject* root : s->Roots)
            if (GameObject* found = FindFirstIn(*root, match))
                return found;
    return nullptr;
}

void World::NoteTagged(GameObject& object, bool isTagged) {
    if (isTagged) {
        tagged.push_back(&object);
        return;
    }
    auto it = std::find(tagged.begin(), tagged.end(), &object);
    if (it != tagged.end()) {
        *it = tagged.back();
        tagged.pop_back();
    }
}

bool World::IsReachedByWalk(const GameObject& object) const {
    const GameObject* root = &object;
    for (const GameObject* go = &object; go; go = go->ParentObject()) {
        if (go->IsDestroyed() || !go->ActiveSelf())
            return false;
        root = go;
    }
    for (const auto& s : scenes)
        if (root->scene == s.get())
            return true;
    return false;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    auto match = [tag](const GameObject& go) { return go.Tag() == tag; };
    // Every object that can match is on the tagged list: when the walk would reach just one of
    // them, that one is its answer whatever the order of the trees.
    if (!tag.empty()) {
        GameObject* only = nullptr;
        int reached = 0;
        for (GameObject* go : tagged)
            if (match(*go) && IsReachedByWalk(*go)) {
                only = go;
                if (++reached > 1)
                    break;
            }
        if (reached <= 1)
            return only;
    }
    return FindFirst(match);
}

GameObject* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        size_t slash = nameOrPath.find('/');
        std::string_view rootName = nameOrPath.substr(0, slash);
        for (const auto& s : scenes)
            for (GameObject* r : s->Roots)
                if (r->Name() == rootName && r->ActiveInHierarchy())
                    if (Transform* t = r->GetTransform().Find(nameOrPath.substr(slash + 1)))
                        if (t->GetGameObject().ActiveInHierarchy())
                            return &t->GetGameObject();
        return nullptr;
    }
    return FindFirst([nameOrPath](const GameObject& go) { return go.Name() == nameOrPath; });
}

template <class F> void World::Guard(Behaviour& b, std::string_view callback, F&& f) {
    try {
        f();
    } catch (...) {
        ReportFailure(&b, callback, std::current_exception());
    }
}

void World::ReportFailure(const Component* component, std::string_view callback, std::exception_ptr failure,
                          std::string_view consequence) {
    std::string where = "(destroyed object)";
    std::string type = "?";
    if (component && !component->IsDestroyed()) {
        where = component->GetGameObject().Path();
        type = component->TypeName();
    } else if (component) {
        type = component->TypeName();
    }
    Log::Error("Exception in " + type + "." + std::string(callback) + " on '" + where +
               "': " + Describe(failure) + std::string(consequence));
}

void World::MergeNewBehaviours() {
    if (newBehaviours.empty())
        return;
    const auto before = UpdatesBefore;
    for (Behaviour* b : newBehaviours) {
        if (b->IsDestroyed())
            continue;
        behaviours.insert(std::upper_bound(behaviours.begin(), behaviours.end(), b, before), b);
        if (b->takesFrameCallbacks)
            for (auto& list : framed)
                list.insert(std::upper_bound(list.begin(), list.end(), b, before), b);
        startQueue.push_back(b);
    }
    newBehaviours.clear();
}

void World::RunStarts() {
    // Start may create objects; they start in this same pass, after the ones already waiting.
    for (int round = 0; round < 64; ++round) {
        const bool joined = !newBehaviours.empty();
        MergeNewBehaviours();
        // A behaviour waits while it is not awake, or inactive, or disabled: while none of that has
        // changed anywhere, a pass would start none of them.
        const StartsChecked counts{GameObject::StructureChanges(), Transform::HierarchyChanges(), wakes};
        if (!joined && startsChecked == counts)
            break;
        startsChecked = counts;
        // The two lists trade buffers, so that a steady frame (behaviours of inactive objects
        // waiting on) allocates nothing.
        startPass.clear();
        std::swap(startPass, startQueue);
        bool ranAny = false;
        for (Behaviour* b : startPass) {
            if (b->IsDestroyed() || b->started)
                continue;
            if (!b->awakened || !b->IsActiveAndEnabled()) {
                startQueue.push_back(b);
                continue;
            }
            b->started = true;
            ranAny = true;
            Guard(*b, "Start", [b] { b->Start(); });
        }
        if (newBehaviours.empty() || !ranAny)
            break;
    }
}

template <class F> void World::ForEachBehaviour(Pass pass, F&& f) {
    // Callbacks may create (appended elsewhere) or destroy (flagged, kept until the end of the
    // frame) behaviours, so the list is walked by index over its size at the start of the pass.
    // Behaviours that take no frame callbacks are not in it, nor those whose class was found to
    // leave this pass's callback empty.
    std::vector<Behaviour*>& list = framed[pass];
    const uint8_t empty = static_cast<uint8_t>(1u << pass);
    bool foundEmpty = false;
    const size_t count = list.size();
    ++passesRunning;
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = list[i];
        if (b->IsDestroyed() || b->destroying || !b->started || !b->IsActiveAndEnabled())
            continue;
        f(*b);
        foundEmpty |= (b->emptyPasses & empty) != 0;
    }
    --passesRunning;
    // Trimmed only when no pass (of any world) is walking a list: a frame stepped from inside a
    // callback leaves it to the next outermost pass, which finds the same behaviours again.
    if (foundEmpty && passesRunning == 0)
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [empty](const Behaviour* b) { return (b->emptyPasses & empty) != 0; }),
                   list.end());
}

template <class F> void World::ForEachSystem(F&& f) {
    // No copy of the list: a frame must not allocate. Walking by index keeps a system that leaves
    // during its own turn from invalidating the walk.
    for (size_t i = 0; i < systems.size(); ++i)
        f(*systems[i]);
}

void World::Step(float deltaTime) {
    PhaseClock phases(frameTimes);
    // Written so that a delta that is not a number counts as zero instead of poisoning the clock.
    const float real = deltaTime > 0 ? std::min(deltaTime, clock.MaximumDeltaTime) : 0.0f;
    // The scale set during the last frame takes effect now; the cap also bounds a fast-forward.
    const float dt = clock.TimeScale == 1 ? real : std::min(real * clock.TimeScale, clock.MaximumDeltaTime);
    clock.FrameCount++;
    clock.Now = nextFrameTime;
    clock.DeltaTime = dt;
    nextFrameTime += dt;
    clock.UnscaledNow = nextUnscaledFrameTime;
    clock.UnscaledDeltaTime = real;
    nextUnscaledFrameTime += real;

    input.BeginFrame();
    if (inputSource)
        inputSource->Poll(clock.FrameCount, input);

    if (pendingScene) {
        std::string name = *pendingScene;
        pendingScene.reset();
        CompleteSceneLoad(name);
    }

    RunStarts();
    phases.Mark(FrameTimes::FrameStart);

    while (nextFixedTime <= clock.Now + StepTolerance) {
        clock.FixedTime = nextFixedTime;
        clock.InFixedStep = true;
        ForEachBehaviour(FixedUpdatePass,
                         [this](Behaviour& b) { Guard(b, "FixedUpdate", [&b] { b.FixedUpdate(); }); });
        ForEachSystem([this](WorldSystem& s) { s.FixedStep(*this, clock.FixedDeltaTime); });
        clock.InFixedStep = false;
        nextFixedTime += clock.FixedDeltaTime;
    }
    phases.Mark(FrameTimes::FixedSteps);

    ForEachBehaviour(UpdatePass, [this](Behaviour& b) { Guard(b, "Update", [&b] { b.Update(); }); });
    phases.Mark(FrameTimes::Update);

    routines.ResumeFramePass();
    routines.RunDueCalls();
    phases.Mark(FrameTimes::Routines);

    ForEachSystem([this, dt](WorldSystem& s) { s.Animate(*this, dt); });
    phases.Mark(FrameTimes::Animation);

    ForEachBehaviour(LateUpdatePass,
                     [this](Behaviour& b) { Guard(b, "LateUpdate", [&b] { b.LateUpdate(); }); });
    phases.Mark(FrameTimes::LateUpdate);

    ForEachSystem([this](WorldSystem& s) { s.Render(*this); });
    phases.Mark(FrameTimes::Render);

    routines.ResumeEndOfFramePass();

    FlushDestroyQueue();
    CollectGarbage();
    phases.Mark(FrameTimes::FrameEnd);
    phases.Finish();
    if (frameTimes)
        frameTimes->Frames++;
}

void World::SendApplicationPause(bool paused) {
    MergeNewBehaviours();
    std::vector<Handle<Behaviour>> all(behaviours.begin(), behaviours.end());
    for (auto& h : all)
        if (Behaviour* b = h.Get(); b && b->awakened && !b->destroying)
            Guard(*b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
}

void World::RequestQuit(int exitCode) {
    if (!quitRequest)
        quitRequest = exitCode;
}

void World::SendApplicationQuit() {
    if (quitSent)
        return;
    quitSent = true;
    MergeNewBehaviours();
    std::vector<Handle<Behaviour>> all(behaviours.begin(), behaviours.end());
    for (auto& h : all)
        if (Behaviour* b = h.Get(); b && b->awakened && !b->destroying)
            Guard(*b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
}

size_t World::SnapshotContactReceivers(const GameObject& receiver) {
    // Receivers are taken on the shared stack, above what an outer dispatch still walks: a callback
    // may send contacts itself (a physics step of its own), and its snapshot must not disturb ours.
    const size_t begin = contactReceivers.size();
    for (auto& c : receiver.components)
        if (Behaviour* b = c->AsBehaviour(); b && b->awakened && !b->destroying)
            contactReceivers.emplace_back(b);
    return begin;
}

void World::SendTrigger(Contact phase, GameObject& receiver, Collider& other) {
    if (receiver.IsDestroyed() || !receiver.ActiveInHierarchy())
        return;
    // The behaviours as they are now: callbacks may add components or destroy any of them.
    const size_t begin = SnapshotContactReceivers(receiver);
    const size_t end = contactReceivers.size();
    Handle<Collider> otherHandle(&other);
    for (size_t i = begin; i < end; ++i) {
        Behaviour* b = contactReceivers[i].Get();
        if (!b || !otherHandle)
            continue;
        switch (phase) {
        case Contact::Enter:
            Guard(*b, "OnTriggerEnter", [&] { b->OnTriggerEnter(other); });
            break;
        case Contact::Stay:
            Guard(*b, "OnTriggerStay", [&] { b->OnTriggerStay(other); });
            break;
        case Contact::Exit:
            Guard(*b, "OnTriggerExit", [&] { b->OnTriggerExit(other); });
            break;
        }
    }
    contactReceivers.resize(begin);
}

void World::SendCollision(Contact phase, GameObject& receiver, const Collision& collision) {
    if (receiver.IsDestroyed() || !receiver.ActiveInHierarchy())
        return;
    const size_t begin = SnapshotContactReceivers(receiver);
    const size_t end = contactReceivers.size();
    for (size_t i = begin; i < end; ++i) {
        Behaviour* b = contactReceivers[i].Get();
        if (!b)
            continue;
        switch (phase) {
        case Contact::Enter:
            Guard(*b, "OnCollisionEnter", [&] { b->OnCollisionEnter(collision); });
            break;
        case Contact::Stay:
            Guard(*b, "OnCollisionStay", [&] { b->OnCollisionStay(collision); });
            break;
        case Contact::Exit:
            Guard(*b, "OnCollisionExit", [&] { b->OnCollisionExit(collision); });
            break;
        }
    }
    contactReceivers.resize(begin);
}

} // namespace Engine
