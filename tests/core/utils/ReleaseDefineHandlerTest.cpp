#include "core/utils/ReleaseDefineHandler.h"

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
        go.SetActive(false);
        auto& handler = go.AddComponent<ReleaseDefineHandler>();
        handler.EnabledInEditor = enabledInEditor;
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

} // namespace
