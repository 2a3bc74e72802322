// The remote configuration reaches the settings reads of a real start-up: the program installs the
// remote loader before the start-up scene and its settings manager exist.
#include "ScenarioSupport.h"

#include "app/Application.h"
#include "app/CommandLine.h"
#include "core/SettingSystem/SettingsManager.h"
#include "engine/log/Log.h"
#include "engine/services/RemoteConfig.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;
using Tovarin::Core::SettingSystem::SettingsManager;

TEST(RemoteSettings, TheRemoteFileOverridesTheShippedSettingsOfARun) {
    const std::filesystem::path folder = Scenario::FreshFolder("remote-settings");
    ASSERT_FALSE(folder.empty());
    Scenario::WriteText(
        folder / "remote_settings.json",
        R"({"Audio.MusicVolume": 0.3, "Audio.SoundVolume": "loud", "Gameplay.AdsEnabled": false})");
    App::Options options;
    options.Headless = true;
    options.DataDir = folder.string();
    {
        // Declared before the application, so it is destroyed after it and catches every warning
        // from start-up to shutdown.
        Engine::LogCapture log;
        App::Application app(options);
        ASSERT_TRUE(app.Initialize());
        // Initialize is not enough for the reads below: the settings manager comes with the
        // start-up scene, so one frame must run first.
        app.Step();
        EXPECT_NE(SettingsManager::SettingsLoader(), nullptr);
        // The fallback -1 matches neither the remote volume nor a shipped one, so a read that
        // finds no setting fails here. The bool read below passes true for the same reason, as the
        // remote value is false.
        EXPECT_FLOAT_EQ(SettingsManager::GetFloat("Audio.MusicVolume", -1), 0.3f);
        EXPECT_FALSE(SettingsManager::GetBool("Gameplay.AdsEnabled", true));
        EXPECT_FLOAT_EQ(SettingsManager::GetFloat("Audio.SoundVolume", -1), 1.0f)
            << "a value of another type leaves the shipped one";
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "[Audio.SoundVolume]"), 1);
        // The remote file does not name this key, so the shipped value must come through
        // unchanged.
        EXPECT_FLOAT_EQ(SettingsManager::GetFloat("Gameplay.InterCooldown", -1), 60.0f);
        app.Quit();
    }
    EXPECT_EQ(SettingsManager::SettingsLoader(), nullptr) << "the loader goes with its application";
    Engine::RemoteConfig::Reset();
    std::filesystem::remove_all(folder);
}
