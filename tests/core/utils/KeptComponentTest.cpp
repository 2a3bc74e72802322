/*
 * Follows one kept component lookup through attaching, immediate destruction and destruction at
 * the end of a frame, asking it about two objects in turn. The same instance is used throughout,
 * so an answer left over from an earlier step shows up as a wrong or missing pointer.
 */
#include "core/utils/KeptComponent.h"

#include "tests/support/Probe.h"

#include <gtest/gtest.h>

using namespace Tovarin::Core;
using Engine::GameObject;
using Engine::Testing::Probe;

namespace {

class Marker : public Engine::Behaviour {};

class KeptComponentTest : public Engine::Testing::WorldFixture {};

TEST_F(KeptComponentTest, TheKeptAnswerFollowsAttachingDestroyingAndTheObjectAsked) {
    GameObject& go = world.CreateGameObject("Holder");
    GameObject& other = world.CreateGameObject("Other");
    KeptComponent<Marker> kept;
    EXPECT_EQ(kept.Get(go), nullptr);
    EXPECT_EQ(kept.Get(go), nullptr) << "asked again with nothing changed";

    // An unrelated component comes first, so the lookup has to go by type and not by position.
    go.AddComponent<Probe>();
    Marker& first = go.AddComponent<Marker>();
    EXPECT_EQ(kept.Get(go), &first) << "attached after a lookup that found none";
    Marker& second = go.AddComponent<Marker>();
    EXPECT_EQ(kept.Get(go), &first) << "still the first one";
    EXPECT_EQ(kept.Get(other), nullptr) << "another object has its own answer";
    Marker& elsewhere = other.AddComponent<Marker>();
    EXPECT_EQ(kept.Get(other), &elsewhere);
    EXPECT_EQ(kept.Get(go), &first);

    world.DestroyImmediate(first);
    EXPECT_EQ(kept.Get(go), &second) << "the first destroyed at once";
    // Unlike the immediate form, this takes effect during the step, which must therefore run
    // before null is expected.
    world.Destroy(second);
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(kept.Get(go), nullptr) << "the last one destroyed at the end of a frame";
    Marker& again = go.AddComponent<Marker>();
    EXPECT_EQ(kept.Get(go), &again);
}

} // namespace
