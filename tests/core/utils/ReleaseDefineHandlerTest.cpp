/*
 * Checks when ReleaseDefineHandler raises its two events, once with listeners added in code and
 * once with calls wired in scene JSON. The fixture wires each handler while its object is inactive
 * and then activates it, so the counters see what creation raises. IsRunningInEditor is static and
 * outlives a test, so the fixture's destructor sets it back to false for the next one.
 */
#include "core/utils/ReleaseDefineHandler.h"

#include "engine/log/Log.h"
#include "tests/support/Probe.h"

#include <memory>
#include <utility>

#include <gtest/gtest.h>

using Tovarin::Core::Listener;
using Tovarin::Core::ReleaseDefineHandler;

namespace {

class ReleaseDefineHandlerTest : public Engine::Testing::WorldFixture {
protected:
    ~ReleaseDefineHandlerTest() override { ReleaseDefineHandler::IsRunningInEditor = false; }

    // Raises counted: Release, Develop.
    std::pair<int, int> Create(bool enabledInEditor) {
        Engine::GameObject& go = world.CreateGameObject("Release");
        // With an active object, creation could raise the events before EnabledInEditor and the
        // listeners are in place.
        go.SetActive(false);
        auto& handler = go.AddComponent<ReleaseDefineHandler>();
        handler.EnabledInEditor = enabledInEditor;
        // The listeners stay in the handler after this call returns, so they share ownership of
        // the counters instead of referring to a local. A fresh pair per call also keeps the three
        // results in a test apart.
        auto counts = std::make_shared<std::pair<int, int>>(0, 0);
        handler.Release.AddListener(
            Listener<>::Function(this, &handler.Release, [counts] { ++counts->first; }));
        handler.Develop.AddListener(
            Listener<>::Function(this, &handler.Develop, [counts] { ++counts->second; }));
        go.SetActive(true);
        return *counts;
    }
};

TEST_F(ReleaseDefineHandlerTest, ReleaseIsRaisedOnCreationExceptInAnEditingHostUnlessEnabled) {
    EXPECT_EQ(Create(false), std::make_pair(1, 0));
    ReleaseDefineHandler::IsRunningInEditor = true;
    EXPECT_EQ(Create(false), std::make_pair(0, 0));
    EXPECT_EQ(Create(true), std::make_pair(1, 0));
}

TEST_F(ReleaseDefineHandlerTest, TheCallsWiredToReleaseRunOnCreationAndThoseOfDevelopNever) {
    Engine::TypeRegistry::Global().RegisterComponent<ReleaseDefineHandler>("ReleaseDefineHandler");
    // Both events are wired to the same operation, so the two target objects differ only in which
    // event switches them off.
    ASSERT_TRUE(assets.AddScene("Start", R"({"objects": [
      {"name": "Setup", "components": [{"type": "ReleaseDefineHandler", "fields": {
          "Release": [{"target": "Cheats", "component": "GameObject", "operation": "SetActive", "argument": false}],
          "Develop": [{"target": "Probe", "component": "GameObject", "operation": "SetActive", "argument": false}]}}]},
      {"name": "Cheats"},
      {"name": "Probe"}
    ]})"));
    Engine::LogCapture log;
    ASSERT_TRUE(world.LoadSceneNow("Start"));
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().Message;
    // Find passes over the inactive object, so null here shows that the Release call ran.
    EXPECT_EQ(world.Find("Cheats"), nullptr) << "switched off";
    EXPECT_NE(world.Find("Probe"), nullptr);
}

} // namespace
