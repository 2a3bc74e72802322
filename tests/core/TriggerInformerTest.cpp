/*
 * Contacts are sent to one object through the world, and the tests check which signals its
 * informer components raise and with what argument. The fixture puts the body, the bullet and a
 * listening component on three separate objects, and the handlers write into one shared list whose
 * order is compared. The phase test runs the same body for enter, stay and exit; the remaining
 * tests cover missing listeners, other objects and a destroyed listener.
 */
#include "core/TriggerInformer.h"

#include "engine/physics/Collider.h"
#include "engine/world/World.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tovarin::Core::CollisionInformer;
using Tovarin::Core::GameSignal;
using Tovarin::Core::Listener;
using Tovarin::Core::TriggerInformer;
using Contact = Engine::World::Contact;

namespace {

// Another object's component reacting to the informer's contacts.
class Reaction : public Engine::Behaviour {
public:
    // The handlers use this pointer without a check, so it must be set before the first contact
    // arrives.
    std::vector<std::string>* Seen = nullptr;
    void OnTouched(Engine::Collider* other) { Seen->push_back("touched " + other->Name()); }
    void OnHit(const Engine::Collision& c) { Seen->push_back("hit " + c.Other->Name()); }
};

class InformerTest : public Engine::Testing::WorldFixture {
protected:
    // The body of the constructor runs after every member is initialised, so seen already exists
    // here although it is declared last.
    InformerTest() { reaction.Seen = &seen; }

    Engine::GameObject& body = world.CreateGameObject("Body");
    Engine::Collider& bullet = world.CreateGameObject("Bullet").AddComponent<Engine::Collider>();
    Reaction& reaction = world.CreateGameObject("Listener").AddComponent<Reaction>();
    std::vector<std::string> seen;
};

// One row pairs a contact kind with pointers to the two member signals it should raise, so a
// single test body serves the three phases.
struct Phase {
    const char* Name;
    Contact Which;
    GameSignal<Engine::Collider*> TriggerInformer::*Trigger;
    GameSignal<const Engine::Collision&> CollisionInformer::*Collision;
};

// GoogleTest finds this overload by argument type and prints the phase name in place of the raw
// bytes of the struct.
void PrintTo(const Phase& p, std::ostream* out) { *out << p.Name; }

class InformerPhaseTest : public InformerTest, public testing::WithParamInterface<Phase> {};

TEST_P(InformerPhaseTest, EachContactPhaseRaisesOnlyItsOwnEventWithTheOtherSide) {
    auto& triggers = body.AddComponent<TriggerInformer>();
    auto& collisions = body.AddComponent<CollisionInformer>();
    // The bound handler goes on all three events and the marker on just the expected one. If Enter
    // also raised OnStay, "touched Bullet" would appear twice; if it raised OnStay instead, "this
    // phase" would be missing.
    for (auto event : {&TriggerInformer::OnEnter, &TriggerInformer::OnStay, &TriggerInformer::OnExit})
        (triggers.*event).AddListener(Listener<Engine::Collider*>::Bind<&Reaction::OnTouched>(&reaction));
    (triggers.*GetParam().Trigger)
        .AddListener(Listener<Engine::Collider*>::Function(
            nullptr, &seen, [this](Engine::Collider*) { seen.push_back("this phase"); }));
    for (auto event : {&CollisionInformer::OnEnter, &CollisionInformer::OnStay, &CollisionInformer::OnExit})
        (collisions.*event)
            .AddListener(Listener<const Engine::Collision&>::Bind<&Reaction::OnHit>(&reaction));
    (collisions.*GetParam().Collision)
        .AddListener(Listener<const Engine::Collision&>::Function(
            nullptr, &seen, [this](const Engine::Collision&) { seen.push_back("this phase"); }));

    // Both informers sit on the body, so a trigger that leaked into the collision side would add a
    // "hit Bullet" entry. The expected order is the order in which the listeners were added.
    world.SendTrigger(GetParam().Which, body, bullet);
    EXPECT_EQ(seen, (std::vector<std::string>{"touched Bullet", "this phase"}));

    seen.clear();
    Engine::Collision contact;
    contact.Other = &bullet;
    world.SendCollision(GetParam().Which, body, contact);
    EXPECT_EQ(seen, (std::vector<std::string>{"hit Bullet", "this phase"}));
}

INSTANTIATE_TEST_SUITE_P(
    AllPhases, InformerPhaseTest,
    testing::Values(Phase{"Enter", Contact::Enter, &TriggerInformer::OnEnter, &CollisionInformer::OnEnter},
                    Phase{"Stay", Contact::Stay, &TriggerInformer::OnStay, &CollisionInformer::OnStay},
                    Phase{"Exit", Contact::Exit, &TriggerInformer::OnExit, &CollisionInformer::OnExit}),
    [](const testing::TestParamInfo<Phase>& info) { return std::string(info.param.Name); });

TEST_F(InformerTest, ContactsWithoutListenersAndContactsOfOtherObjectsRaiseNothing) {
    auto& triggers = body.AddComponent<TriggerInformer>();
    // Nobody listens yet. The contact must pass quietly and must not be kept for the listener
    // added next.
    world.SendTrigger(Contact::Enter, body, bullet);
    triggers.OnEnter.AddListener(Listener<Engine::Collider*>::Bind<&Reaction::OnTouched>(&reaction));
    world.SendTrigger(Contact::Enter, world.CreateGameObject("Elsewhere"), bullet);
    EXPECT_TRUE(seen.empty());
    // The control: the same listener does answer a contact of its own object, so the empty list
    // above is not caused by faulty wiring.
    world.SendTrigger(Contact::Enter, body, bullet);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(InformerTest, AListenerDestroyedWithoutRemovingItselfIsNotCalled) {
    auto& triggers = body.AddComponent<TriggerInformer>();
    triggers.OnEnter.AddListener(Listener<Engine::Collider*>::Bind<&Reaction::OnTouched>(&reaction));
    // The signal still holds the listener at this point. The list belongs to the fixture, so it
    // can be read after the listening object is gone.
    world.DestroyImmediate(reaction.GetGameObject());
    Steps(1);
    world.SendTrigger(Contact::Enter, body, bullet);
    EXPECT_TRUE(seen.empty());
}

} // namespace
