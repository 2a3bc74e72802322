/*
 * Takes an actor and the observers on and below its object through creation, respawn, death and
 * deletion, and checks which calls arrive and in what order. Observers and actor write into one
 * call log, reached through a global pointer that the fixture sets and clears. Creation gathers
 * the observers into a table, and from then on the table decides who is called, not the object
 * tree. Deaths are counted in two ways: by the actor's own OnDead event and by a global signal
 * raised from Hero's override, which lets the deletion tests tell the two apart.
 */
#include "core/Actor.h"

#include "core/ActorObserver.h"
#include "engine/assets/Reflection.h"
#include "engine/log/Log.h"
#include "engine/world/World.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Tovarin::Core;
using Engine::GameObject;
using Engine::Testing::CallLog;
using Engine::Testing::Of;

namespace {

// Null while no fixture is running; notes are then dropped instead of going to a log that no
// longer exists.
CallLog* notes = nullptr;
void Note(std::string entry) {
    if (notes)
        notes->push_back(std::move(entry));
}

// Stands in for the catalogue's death signal that the player and the boss raise.
GameSignal<> catalogueDeath;

class Hero : public Actor {
public:
    // The base runs first, so the observers' OnDead notes stand before this one. If an observer
    // throws, neither the note nor the signal happens.
    void Death() override {
        Actor::Death();
        Note(GetGameObject().Name() + ".Hero.Death");
        catalogueDeath.Raise();
    }
    // Brings in the fields the base describes; the scene data further down sets connectedObservers
    // on a Hero through them.
    static void Describe(Engine::RecordBuilder<Hero>& t) { t.Base<Actor>(); }
};

// Writes "<label>.<step>" for every call the actor makes, and "(no actor)" when it does not know
// its actor yet. Throws from the step named in FailOn.
class Aspect : public ActorObserver<Hero> {
public:
    std::string Label;
    std::string FailOn;
    std::string RespawnOn; // the step in which this observer respawns its actor

    void OnCreate() override { Step("OnCreate"); }
    void OnRespawn() override { Step("OnRespawn"); }
    void OnDead() override { Step("OnDead"); }
    void OnDelete() override { Step("OnDelete"); }

    static void Describe(Engine::RecordBuilder<Aspect>& t) {
        t.Base<ActorObserver<Hero>>().Field("Label", &Aspect::Label);
    }

private:
    // The note is written before anything else, so a step that throws still appears in the log.
    // RespawnOn must not be "OnRespawn": the observer would respawn its actor from within that
    // step without end.
    void Step(const std::string& step) {
        Note(Label + "." + step + (Actor() ? "" : " (no actor)"));
        if (step == RespawnOn && Actor())
            Actor()->Respawn();
        if (step == FailOn)
            throw std::runtime_error(Label + " failed in " + step);
    }
};

class Movement : public Aspect {
public:
    static void Describe(Engine::RecordBuilder<Movement>& t) { t.Base<Aspect>(); }
};
class Shooting : public Aspect {
public:
    static void Describe(Engine::RecordBuilder<Shooting>& t) { t.Base<Aspect>(); }
};
// A movement of its own class: not found under Movement once the game runs.
class Sprint : public Movement {};
// MakeEntity does not add one, so looking it up finds nothing until a test adds it by hand.
class Unused : public Aspect {};

// One entity: Hero and Movement on the root, Shooting on a child, Sprint on a grandchild.
struct Entity {
    // The world owns all of these. After a test destroys one, its pointer here must not be used
    // again.
    GameObject* Root = nullptr;
    Hero* Actor = nullptr;
    Movement* Move = nullptr;
    Shooting* Shoot = nullptr;
    Sprint* Run = nullptr;
};

class ActorTest : public Engine::Testing::WorldFixture {
protected:
    ActorTest() {
        notes = &calls;
        // A listener is known by its first two arguments, here null and the address of deaths.
        // That is why the destructor can remove it without having the callback.
        catalogueDeath.AddListener(Listener<>::Function(nullptr, &deaths, [this] { ++deaths; }));
    }
    ~ActorTest() override {
        // The signal outlives the fixture, so a listener left behind would be called by the next
        // test with a dead this. Taking it off before the world goes also keeps deaths during
        // teardown from being counted.
        catalogueDeath.RemoveListener(Listener<>::Function(nullptr, &deaths, nullptr));
        ownedWorld.reset(); // its teardown writes notes
        notes = nullptr;
    }

    // The label is set after the component has been added. On an inactive object that is early
    // enough for OnCreate to be noted under it.
    template <class T> T& AddAspect(GameObject& go, const std::string& label) {
        T& aspect = go.AddComponent<T>();
        aspect.Label = label;
        return aspect;
    }

    // Built inactive and then activated, the way a scene or a template comes to life: every
    // component exists before the first creation hook runs.
    Entity MakeEntity(const std::string& name, bool activate = true) {
        Entity e;
        e.Root = &world.CreateGameObject(name);
        e.Root->SetActive(false);
        e.Actor = &e.Root->AddComponent<Hero>();
        e.Move = &AddAspect<Movement>(*e.Root, name + ".Move");
        GameObject& arm = world.CreateGameObject("Arm", &e.Root->GetTransform());
        e.Shoot = &AddAspect<Shooting>(arm, name + ".Shoot");
        GameObject& hand = world.CreateGameObject("Hand", &arm.GetTransform());
        e.Run = &AddAspect<Sprint>(hand, name + ".Sprint");
        // Without activation the actor is not created yet, which gives a test time to add
        // listeners, stored observers or further components.
        if (activate)
            e.Root->SetActive(true);
        return e;
    }

    int deaths = 0;
};

TEST_F(ActorTest, CreationConnectsTheObserversBelowInTreeOrderAndCallsOnlyOnCreate) {
    Entity e = MakeEntity("H", false);
    int respawned = 0;
    // Has to be added before activation, because creation itself raises OnRespawned.
    e.Actor->OnRespawned.AddListener(Listener<>::Function(nullptr, &respawned, [&] { ++respawned; }));
    EXPECT_FALSE(e.Actor->IsCreated());

    e.Root->SetActive(true);
    EXPECT_EQ(calls, (CallLog{"H.Move.OnCreate", "H.Shoot.OnCreate", "H.Sprint.OnCreate"}))
        << "each observer knows its actor already when the actor calls it";
    EXPECT_TRUE(e.Actor->IsCreated());
    // Creation raises OnRespawned and still leaves the actor not alive: no observer gets OnRespawn
    // until Respawn() is called.
    EXPECT_FALSE(e.Actor->IsAlive());
    EXPECT_EQ(respawned, 1);
    EXPECT_EQ(e.Actor->Observers(), (std::vector<ActorObserver<>*>{e.Move, e.Shoot, e.Run}));
    // The cast holds because every observer MakeEntity adds derives from Aspect.
    for (ActorObserver<>* o : e.Actor->Observers())
        EXPECT_EQ(static_cast<Aspect*>(o)->Actor(), e.Actor);
}

TEST_F(ActorTest, RespawnAndDeathPassEachStepToTheObserversWithoutCheckingTheState) {
    Entity e = MakeEntity("H");
    int respawned = 0, died = 0;
    e.Actor->OnRespawned.AddListener(Listener<>::Function(nullptr, &respawned, [&] { ++respawned; }));
    e.Actor->OnDead.AddListener(Listener<>::Function(nullptr, &died, [&] { ++died; }));
    calls.clear();

    e.Actor->Respawn();
    EXPECT_TRUE(e.Actor->IsAlive());
    // Called on an actor that is already alive: the observers are told again in full, so whoever
    // calls Respawn must check the state if it matters.
    e.Actor->Respawn();
    EXPECT_EQ(calls, (CallLog{"H.Move.OnRespawn", "H.Shoot.OnRespawn", "H.Sprint.OnRespawn",
                              "H.Move.OnRespawn", "H.Shoot.OnRespawn", "H.Sprint.OnRespawn"}));
    EXPECT_EQ(respawned, 0) << "OnRespawned belongs to creation alone";

    calls.clear();
    e.Actor->Death();
    EXPECT_FALSE(e.Actor->IsAlive());
    EXPECT_TRUE(e.Actor->IsCreated());
    e.Actor->Death();
    EXPECT_EQ(calls, (CallLog{"H.Move.OnDead", "H.Shoot.OnDead", "H.Sprint.OnDead", "H.Hero.Death",
                              "H.Move.OnDead", "H.Shoot.OnDead", "H.Sprint.OnDead", "H.Hero.Death"}));
    EXPECT_EQ(died, 2) << "a dead actor dies again when asked to";

    e.Actor->Respawn();
    EXPECT_TRUE(e.Actor->IsAlive()) << "from dead an actor comes back";
}

TEST_F(ActorTest, GetObserverFindsExactlyTheClassAndOnlyTheFirstObserverOfAClassIsCalled) {
    Entity e = MakeEntity("H", false);
    // Placed on the grandchild so that tree order meets it after the Shooting on the child. The
    // first of a class gets the place in the table.
    Shooting& second = AddAspect<Shooting>(e.Run->GetGameObject(), "H.SecondShoot");
    e.Root->SetActive(true);

    EXPECT_EQ(e.Actor->GetObserver<Shooting>(), e.Shoot);
    EXPECT_EQ(e.Actor->GetObserver<Movement>(), e.Move) << "not the Sprint, which is a Movement too";
    EXPECT_EQ(e.Actor->GetObserver<Sprint>(), e.Run);
    EXPECT_EQ(e.Actor->GetObserver<Aspect>(), nullptr)
        << "an entry of a derived class is not found under its base";
    EXPECT_EQ(e.Actor->GetObserver<Unused>(), nullptr);

    calls.clear();
    e.Actor->Respawn();
    EXPECT_EQ(Of(calls, "H.SecondShoot"), CallLog{});
    EXPECT_EQ(second.Actor(), e.Actor) << "it is connected, only not in the table";
}

TEST_F(ActorTest, BeforeTheTableIsBuiltTheStoredListDecidesLookupAndOrder) {
    Entity e = MakeEntity("H", false);
    // Run is connected twice but listed once afterwards. The order is chosen to differ from the
    // tree's, where Move comes first.
    e.Actor->ConnectObserver(e.Run);
    e.Actor->ConnectObserver(e.Move);
    e.Actor->ConnectObserver(e.Run);
    EXPECT_EQ(e.Actor->GetObserver<Movement>(), e.Run)
        << "at edit time the first stored one that is a Movement";

    e.Root->SetActive(true);
    EXPECT_EQ(e.Actor->Observers(), (std::vector<ActorObserver<>*>{e.Run, e.Move, e.Shoot}))
        << "stored observers first, in their order, then those found below";
    // The same question now has another answer. Before creation the stored list is searched for
    // anything that is a Movement, and the Sprint comes first; the table goes by the exact class
    // and finds Move.
    EXPECT_EQ(e.Actor->GetObserver<Movement>(), e.Move);
}

TEST_F(ActorTest, AnObserverFailingEndsTheStepAndReachesTheCaller) {
    Entity e = MakeEntity("H");
    int died = 0;
    e.Actor->OnDead.AddListener(Listener<>::Function(nullptr, &died, [&] { ++died; }));
    e.Actor->Respawn();
    e.Shoot->FailOn = "OnDead";
    calls.clear();

    EXPECT_THROW(e.Actor->Death(), std::runtime_error);
    // Shoot notes its step and then throws, so Sprint is not reached, and neither is the rest of
    // Hero's Death.
    EXPECT_EQ(calls, (CallLog{"H.Move.OnDead", "H.Shoot.OnDead"}));
    EXPECT_EQ(died, 0);
    // The actor already counts as dead although the step did not finish: the state changes before
    // the observers are told, and a failure does not put it back.
    EXPECT_FALSE(e.Actor->IsAlive());
}

TEST_F(ActorTest, AStepThatReachesTheActorAgainRunsWholeInsideTheOuterOne) {
    Entity e = MakeEntity("H");
    e.Move->RespawnOn = "OnDead";
    e.Actor->Respawn();
    calls.clear();
    e.Actor->Death();
    // Move respawns the actor from its own OnDead. That respawn reaches all three observers before
    // the interrupted death goes on with Shoot and Sprint.
    EXPECT_EQ(calls, (CallLog{"H.Move.OnDead", "H.Move.OnRespawn", "H.Shoot.OnRespawn", "H.Sprint.OnRespawn",
                              "H.Shoot.OnDead", "H.Sprint.OnDead", "H.Hero.Death"}));
    // A failed step leaves nothing behind for the next one.
    e.Move->RespawnOn.clear();
    e.Shoot->FailOn = "OnRespawn";
    // Stops at Shoot, the second of three. The next respawn must begin with Move again rather than
    // carry on from where this one broke off.
    EXPECT_THROW(e.Actor->Respawn(), std::runtime_error);
    e.Shoot->FailOn.clear();
    calls.clear();
    e.Actor->Respawn();
    EXPECT_EQ(calls, (CallLog{"H.Move.OnRespawn", "H.Shoot.OnRespawn", "H.Sprint.OnRespawn"}));
}

TEST_F(ActorTest, TheTableIsBuiltOnceAndChangesOnlyThroughAddAndRemove) {
    Entity e = MakeEntity("H");
    Unused& late = AddAspect<Unused>(e.Shoot->GetGameObject(), "H.Late");
    Shooting& otherShoot = AddAspect<Shooting>(e.Shoot->GetGameObject(), "H.OtherShoot");
    // The late observer knows its actor, but knowing it does not put an observer into the table.
    EXPECT_EQ(late.Actor(), e.Actor);
    calls.clear();
    e.Actor->Respawn();
    EXPECT_EQ(calls, (CallLog{"H.Move.OnRespawn", "H.Shoot.OnRespawn", "H.Sprint.OnRespawn"}))
        << "observers connecting after creation are not called";

    e.Actor->AddObserver(&late);
    // Has no effect, as the class Shooting already has its entry; H.OtherShoot is missing from the
    // calls below. The late observer, of a new class, goes to the end.
    e.Actor->AddObserver(&otherShoot);
    e.Actor->RemoveObserver(e.Move);
    calls.clear();
    e.Actor->Respawn();
    EXPECT_EQ(calls, (CallLog{"H.Shoot.OnRespawn", "H.Sprint.OnRespawn", "H.Late.OnRespawn"}));
    EXPECT_EQ(e.Actor->GetObserver<Unused>(), &late);
    EXPECT_EQ(e.Actor->GetObserver<Movement>(), nullptr);
}

TEST_F(ActorTest, AnObserverDestroyedOnItsOwnIsSkipped) {
    Entity e = MakeEntity("H");
    // Removes the component alone and leaves its object and the actor in place. The table is not
    // rebuilt; the actor passes over the entry, and a lookup gives null.
    world.DestroyImmediate(*e.Shoot);
    Steps(1);
    calls.clear();
    e.Actor->Respawn();
    EXPECT_EQ(calls, (CallLog{"H.Move.OnRespawn", "H.Sprint.OnRespawn"}));
    EXPECT_EQ(e.Actor->GetObserver<Shooting>(), nullptr);
}

// Destruction of the actor's object, in each of the ways the engine does it.

struct DestroyWay {
    const char* Name;
    // A plain function pointer, so the lambdas given for it cannot capture and get all they need
    // as arguments.
    void (*Destroy)(Engine::World& world, GameObject& alive, GameObject& dead);
};

// GoogleTest finds this by its name and prints the parameter with it; otherwise a failure would
// show the raw bytes of the struct.
void PrintTo(const DestroyWay& w, std::ostream* out) { *out << w.Name; }

class ActorDestroyTest : public ActorTest, public testing::WithParamInterface<DestroyWay> {};

TEST_P(ActorDestroyTest, AnAliveActorDiesSilentlyThenIsDeletedAndADeadOneIsOnlyDeleted) {
    // An empty scene for the last of the three ways, where loading another scene removes the
    // objects of the current one.
    ASSERT_TRUE(assets.AddScene("Next", R"({"objects": []})"));
    Entity alive = MakeEntity("Alive");
    Entity dead = MakeEntity("Dead");
    int ownDeathEvents = 0;
    for (Entity* e : {&alive, &dead})
        e->Actor->OnDead.AddListener(
            Listener<>::Function(nullptr, &ownDeathEvents, [&] { ++ownDeathEvents; }));
    alive.Actor->Respawn();
    dead.Actor->Respawn();
    dead.Actor->Death();
    // The signal has been raised once so far, by the dead actor's death. The counters are then set
    // back to zero, so what is checked later comes from the deletion alone.
    ASSERT_EQ(deaths, 1);
    ASSERT_EQ(ownDeathEvents, 1);
    calls.clear();
    deaths = 0;
    ownDeathEvents = 0;

    GetParam().Destroy(world, *alive.Root, *dead.Root);

    // Each actor's entries are checked by themselves, so the order in which the two are destroyed
    // does not matter.
    EXPECT_EQ(Of(calls, "Alive"),
              (CallLog{"Alive.Move.OnDead", "Alive.Shoot.OnDead", "Alive.Sprint.OnDead", "Alive.Hero.Death",
                       "Alive.Move.OnDelete", "Alive.Shoot.OnDelete", "Alive.Sprint.OnDelete"}));
    EXPECT_EQ(Of(calls, "Dead"),
              (CallLog{"Dead.Move.OnDelete", "Dead.Shoot.OnDelete", "Dead.Sprint.OnDelete"}));
    EXPECT_EQ(ownDeathEvents, 0) << "the actor's own OnDead is held back while it is deleted";
    // Hero's override is reached, so deletion calls Death while the object is still a whole Hero.
    // From a destructor of Actor, the virtual call would stop at Actor's own version.
    EXPECT_EQ(deaths, 1) << "the override of Death still runs for the one that was alive";
}

// The names become part of the test names, so they must differ from each other and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    EveryWay, ActorDestroyTest,
    testing::Values(DestroyWay{"Immediately",
                               [](Engine::World& w, GameObject& a, GameObject& d) {
                                   w.DestroyImmediate(a);
                                   w.DestroyImmediate(d);
                               }},
                    DestroyWay{"AtTheEndOfTheFrame",
                               [](Engine::World& w, GameObject& a, GameObject& d) {
                                   // Destroy leaves the objects in place until the frame ends, so
                                   // a step has to run before the results are checked.
                                   w.Destroy(a);
                                   w.Destroy(d);
                                   w.Step(1 / 60.f);
                               }},
                    DestroyWay{"WithItsScene", [](Engine::World& w, GameObject&,
                                                  GameObject&) { ASSERT_TRUE(w.LoadSceneNow("Next")); }}),
    [](const testing::TestParamInfo<DestroyWay>& info) { return std::string(info.param.Name); });

TEST_F(ActorTest, AnEntityFromDataCallsItsStoredObserversInTheStoredOrder) {
    auto& types = Engine::TypeRegistry::Global();
    // The registry is global and keeps these for the rest of the program, so the names carry the
    // test's own to stay clear of others.
    types.RegisterComponent<Hero>("ActorTestHero");
    types.RegisterComponent<Movement>("ActorTestMovement");
    types.RegisterComponent<Shooting>("ActorTestShooting");
    // The list names id 3 before id 2, while Movement comes first on the object. The calls must
    // follow the list, Shoot and then Move, where tree order would give the reverse. The ids are
    // used before the components bearing them appear in the text, so references cannot depend on
    // that order.
    ASSERT_TRUE(assets.AddScene("Entity", R"({"objects": [
      {"name": "Hero", "components": [{"type": "ActorTestHero", "id": 1, "fields": {"connectedObservers": [3, 2]}}],
       "children": [{"name": "Arm", "components": [
          {"type": "ActorTestMovement", "id": 2, "fields": {"actor": 1, "Label": "Move"}},
          {"type": "ActorTestShooting", "id": 3, "fields": {"actor": 1, "Label": "Shoot"}}]}]}
    ]})"));
    Engine::LogCapture log;
    ASSERT_TRUE(world.LoadSceneNow("Entity"));
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().Message;
    EXPECT_EQ(calls, (CallLog{"Shoot.OnCreate", "Move.OnCreate"}));
    Hero* hero = world.FindObjectOfType<Hero>();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetObserver<Movement>()->Actor(), hero);
}

} // namespace
