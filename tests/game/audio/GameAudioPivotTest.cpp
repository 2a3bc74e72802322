/*
 * Checks which object the audio player takes as its pivot and that the listener follows it. One
 * test walks through the real levels from the start-up scene, entering the load state for each and
 * comparing the listener with that level's main camera. The other uses a bare world and switches
 * two pivots on and off to see which of them the player keeps.
 */
#include "game/audio/GameAudioPivot.h"

#include "core/AppStateMachine.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/audio/GameAudioPlayer.h"
#include "game/flow/ApplicationStates.h"
#include "game/flow/LevelManager.h"
#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;
using GameManagement::GameAudioPlayer;

namespace {

// The real start-up scene and levels: the sound player of the one, the cameras of the others.
struct GameAudioPivotTest : testing::Test {
    Engine::AssetDatabase assets{QB_SOURCE_ASSET_DIR};
    // Declared after the database, so it is destroyed first and its pointer to the assets stays
    // valid throughout.
    std::unique_ptr<Engine::World> world;

    void SetUp() override {
        RegisterGameTypes();
        world = std::make_unique<Engine::World>();
        world->SetAssets(&assets);
        ASSERT_TRUE(world->LoadScene("Boot"));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(1 / 60.f);
    }
};

} // namespace

TEST_F(GameAudioPivotTest, TheListenerFollowsTheCameraOfEveryLevel) {
    Frames(2);
    GameAudioPlayer* player = world->FindObjectOfType<GameAudioPlayer>();
    ASSERT_NE(player, nullptr);
    auto* machine = world->FindObjectOfType<Tovarin::Core::AppStateMachine>();
    auto& levels = GameManagement::LevelManager::Instance();
    // Kept for comparing addresses and not dereferenced, since the object may be gone once the
    // next level has loaded.
    Engine::GameObject* previous = nullptr;
    for (int level = 0; level < levels.LevelsCount(); ++level) {
        // The level is chosen before the load state is entered, then two frames are given for the
        // change to take effect.
        levels.SetLevel(level);
        machine->SetState<States::LevelLoadState>();
        Frames(2);
        const std::string name = levels.CurrentLevel()->SceneName();
        Engine::Camera* camera = Engine::Camera::Main();
        ASSERT_NE(camera, nullptr) << name;
        Engine::GameObject& cameraObject = camera->GetGameObject();
        EXPECT_EQ(player->Pivot.Get(), &cameraObject) << name << ": the level's camera is the pivot";
        EXPECT_NE(&cameraObject, previous) << name;
        previous = &cameraObject;

        Frames(1);
        // The level's camera settles late in each frame too, after the listener has followed it:
        // the two agree up to the camera's last small step.
        const Engine::Transform& listener = player->GetTransform();
        // The offset is added along world axes; it is not turned by the camera's rotation.
        EXPECT_TRUE(Engine::Testing::Near(listener.Position(),
                                          cameraObject.GetTransform().Position() + player->LocalPosToPivot, 0.05f))
            << name;
        EXPECT_TRUE(Engine::Testing::Near(listener.Rotation(), cameraObject.GetTransform().Rotation(), 0.01f))
            << name;
        // Guards against a match in which the camera and the listener both simply stayed at the
        // origin.
        EXPECT_NE(listener.Position(), Engine::Vector3(0.0f)) << name << ": not left at the origin";
    }
}

// A pivot that goes leaves the player without one, and only its own place: a newer pivot stays.
TEST(GameAudioPivot, GoingClearsOnlyItsOwnPlace) {
    RegisterGameTypes();
    Engine::World world;
    // The player exists before either pivot, and no frame is stepped in this test, so adding or
    // switching a pivot has to take effect at once.
    GameAudioPlayer& player = world.CreateGameObject("Audio").AddComponent<GameAudioPlayer>();
    Engine::GameObject& first = world.CreateGameObject("First");
    first.AddComponent<GameManagement::GameAudioPivot>();
    EXPECT_EQ(player.Pivot.Get(), &first);
    Engine::GameObject& second = world.CreateGameObject("Second");
    second.AddComponent<GameManagement::GameAudioPivot>();
    EXPECT_EQ(player.Pivot.Get(), &second);
    // The second pivot holds the place by now, so the first one going must not clear it.
    first.SetActive(false);
    EXPECT_EQ(player.Pivot.Get(), &second);
    second.SetActive(false);
    EXPECT_EQ(player.Pivot.Get(), nullptr);
    // Switching an object back on claims the place again, just as adding the component did.
    first.SetActive(true);
    EXPECT_EQ(player.Pivot.Get(), &first);
}
