/*
 * Checks the point list of a line renderer: how it grows, shrinks and rejects bad indices, and how
 * its fields load from a scene. The first fixture makes a bare renderer in a world of its own. The
 * second builds on the shared world fixture, registers the engine types and loads a scene from
 * JSON text, then writes a changed field back out as JSON.
 */
#include "engine/render/LineRenderer.h"

#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Dump.h"
#include "engine/log/Log.h"
#include "engine/world/World.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace Engine;
using Engine::Testing::Near;

namespace {

class LineRendererTest : public testing::Test {
protected:
    // The world must be declared before line, because members are initialised in order and line
    // refers to a component inside it.
    World world;
    LineRenderer& line = world.CreateGameObject("Line").AddComponent<LineRenderer>();
};

TEST_F(LineRendererTest, CountGrowsWithPointsAtTheOriginAndShrinksKeepingTheFirst) {
    EXPECT_EQ(line.PositionCount(), 0);
    line.SetPositions({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    EXPECT_EQ(line.PositionCount(), 3);

    // Growing from 3 to 5 keeps the three points and adds indices 3 and 4 at the origin.
    line.SetPositionCount(5);
    ASSERT_EQ(line.PositionCount(), 5);
    EXPECT_TRUE(Near(line.GetPosition(2), Vector3(7, 8, 9)));
    EXPECT_TRUE(Near(line.GetPosition(4), Vector3(0, 0, 0)));

    line.SetPositionCount(2);
    EXPECT_EQ(line.Positions(), (std::vector<Vector3>{{1, 2, 3}, {4, 5, 6}}));

    line.SetPosition(1, {0, -1, 0});
    EXPECT_TRUE(Near(line.GetPosition(1), Vector3(0, -1, 0)));

    // A negative count is treated as zero and does not throw, unlike a negative index.
    line.SetPositionCount(-3);
    EXPECT_EQ(line.PositionCount(), 0);
}

TEST_F(LineRendererTest, IndicesOutsideThePointsThrow) {
    line.SetPositionCount(2);
    // Index 2 is the first one past the end of two points, and -1 the last one before the start.
    for (int index : {-1, 2, 100}) {
        EXPECT_THROW(line.GetPosition(index), std::out_of_range) << index;
        EXPECT_THROW(line.SetPosition(index, {1, 1, 1}), std::out_of_range) << index;
    }
    // A rejected SetPosition must leave the points as they were.
    EXPECT_EQ(line.Positions(), (std::vector<Vector3>(2, Vector3(0.0f))));
}

TEST_F(LineRendererTest, DefaultsToAnOpenLineInWorldSpace) {
    EXPECT_TRUE(line.UseWorldSpace);
    EXPECT_FALSE(line.Loop);
}

class LineRendererSceneTest : public Testing::WorldFixture {
protected:
    // The scene names its component by the text "LineRenderer", so the type has to be registered
    // before the scene is loaded.
    LineRendererSceneTest() { RegisterEngineTypes(); }
};

TEST_F(LineRendererSceneTest, EveryFieldLoadsFromASceneFileAndThePointsAreWrittenBack) {
    ASSERT_TRUE(
        assets.AddScene("Arena", R"({"objects": [{"name": "Ring", "components": [{"type": "LineRenderer",
        "fields": {"Positions": [[0, 0, 0], [1, 2, 3]], "UseWorldSpace": false, "Loop": true,
                   "StartWidth": 0.5, "EndWidth": 0.25, "StartColor": "#FF0000FF", "EndColor": "#0000FFFF"}}]}]})"));
    // Capturing starts before the load, so that anything logged about an unknown or malformed
    // field is caught.
    LogCapture log;
    ASSERT_TRUE(world.LoadSceneNow("Arena"));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().Message;

    GameObject* ring = world.Find("Ring");
    ASSERT_NE(ring, nullptr);
    LineRenderer* loaded = ring->GetComponent<LineRenderer>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->TypeName(), "LineRenderer");
    EXPECT_EQ(loaded->Positions(), (std::vector<Vector3>{{0, 0, 0}, {1, 2, 3}}));
    EXPECT_FALSE(loaded->UseWorldSpace);
    EXPECT_TRUE(loaded->Loop);
    EXPECT_FLOAT_EQ(loaded->StartWidth, 0.5f);
    EXPECT_FLOAT_EQ(loaded->EndWidth, 0.25f);
    // The scene gives colours as red, green, blue and alpha in hex, so #FF0000FF is opaque red.
    EXPECT_EQ(loaded->StartColor, Color::Red());
    EXPECT_EQ(loaded->EndColor, Color::Blue());

    loaded->SetPositions({{4, 5, 6}});
    const auto json = ComponentFieldJson(*loaded, "Positions");
    ASSERT_TRUE(json.has_value());
    // Neither 4 nor 6 occurs in the points that were loaded, so finding them shows that the
    // current points are written and not the ones from the scene.
    EXPECT_NE(json->find('4'), std::string::npos) << *json;
    EXPECT_NE(json->find('6'), std::string::npos) << *json;
}

} // namespace
