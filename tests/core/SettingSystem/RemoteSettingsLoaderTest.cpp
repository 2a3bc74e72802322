/*
 * Checks that settings can be overridden from a remote JSON file, and that the authored values
 * answer where the file has nothing suitable. SetUp authors two settings and creates a manager for
 * them; the tests then write the file, name it as the source and either install the loader in the
 * manager or call it directly. The manager, its loader and the remote source are reached through
 * static calls, so TearDown has to undo them for the next test.
 */
#include "core/SettingSystem/RemoteSettingsLoader.h"
#include "core/SettingSystem/SettingsManager.h"

#include "engine/log/Log.h"
#include "engine/services/RemoteConfig.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdlib.h>

using namespace Tovarin::Core::SettingSystem;
namespace fs = std::filesystem;

namespace {

void WriteText(const fs::path& path, const std::string& text) {
    // Truncation matters when a test writes the file a second time: no tail of a longer earlier
    // text may remain.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class RemoteSettingsLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qb-remote-loader-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer itself, so the string must be writable
        // and holds the real folder name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder / "remote_settings.json";

        SettingParameter volume;
        volume.Name = "Volume";
        // Needs no ValueType, because a new SerializedValue is a Float.
        volume.ParameterValue.FloatValue = 0.8f;
        SettingParameter lives;
        lives.Name = "Lives";
        lives.ParameterValue.ValueType = SerializedValueType::Int;
        lives.ParameterValue.IntValue = 3;
        SettingParameterGroup audio;
        audio.Name = "Audio";
        audio.Parameters = {volume, lives};
        settings.ParameterGroups = {audio};
        world.CreateGameObject("Settings").AddComponent<SettingsManager>();
        SettingsManager::SetSettings(&settings);
    }
    void TearDown() override {
        // Detaches the loader while it still exists; as the last member it is destroyed before the
        // world.
        SettingsManager::SetSettingsLoader(nullptr);
        Engine::RemoteConfig::Reset();
        fs::remove_all(folder);
    }

    fs::path folder, file;
    // Declared before the world, so it is destroyed after the manager that points to it.
    GameSettings settings;
    Engine::World world;
    RemoteSettingsLoader loader;
};

} // namespace

TEST_F(RemoteSettingsLoaderTest, TheRemoteFileOverridesASettingThroughTheManager) {
    WriteText(file, R"({"Audio.Volume": 0.25, "Unrelated": "x"})");
    Engine::RemoteConfig::SetSourceFile(file);
    SettingsManager::SetSettingsLoader(&loader);

    EXPECT_FLOAT_EQ(SettingsManager::GetFloat("Audio.Volume", 0), 0.25f);
    EXPECT_EQ(SettingsManager::GetInt("Audio.Lives", 0), 3) << "keys the file lacks keep the authored value";

    WriteText(file, R"({"Audio.Volume": 0.5, "Audio.Lives": 7})");
    EXPECT_FLOAT_EQ(SettingsManager::GetFloat("Audio.Volume", 0), 0.25f) << "reads answer from the cache";
    // Reads the file again. Until this call the rewritten file has no effect, and afterwards both
    // 0.5 and 7 are visible.
    loader.UpdateAll();
    EXPECT_FLOAT_EQ(SettingsManager::GetFloat("Audio.Volume", 0), 0.5f);
    EXPECT_EQ(SettingsManager::GetInt("Audio.Lives", 0), 7);
}

// Authored 0.8, remote "loud": reported with the file and the key, and the authored value
// answers every read, also once the loader is gone; a fixed file then overrides as usual.
TEST_F(RemoteSettingsLoaderTest, AWrongTypedRemoteValueIsReportedAndTheAuthoredValueStays) {
    WriteText(file, R"({"Audio.Volume": "loud", "Audio.Lives": 2.5})");
    Engine::RemoteConfig::SetSourceFile(file);
    SettingsManager::SetSettingsLoader(&loader);
    Engine::LogCapture log;
    EXPECT_FLOAT_EQ(SettingsManager::GetFloat("Audio.Volume", 0), 0.8f);
    // Reading the same key twice must not report it twice: the counts below expect one warning per
    // key, and both warnings name the file.
    EXPECT_FLOAT_EQ(SettingsManager::GetFloat("Audio.Volume", 0), 0.8f);
    EXPECT_EQ(SettingsManager::GetInt("Audio.Lives", 0), 3);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "[Audio.Volume]"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, file.string()), 2);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "[Audio.Lives]"), 1);
    EXPECT_EQ(log.Entries().size(), 2u);

    SettingsManager::SetSettingsLoader(nullptr);
    EXPECT_FLOAT_EQ(SettingsManager::GetFloat("Audio.Volume", 0), 0.8f);
    SettingsManager::SetSettingsLoader(&loader);
    WriteText(file, R"({"Audio.Volume": 0.3, "Audio.Lives": 5})");
    loader.UpdateAll();
    EXPECT_FLOAT_EQ(SettingsManager::GetFloat("Audio.Volume", 0), 0.3f);
    EXPECT_EQ(SettingsManager::GetInt("Audio.Lives", 0), 5);
}

TEST_F(RemoteSettingsLoaderTest, ForwardsEveryReadToTheService) {
    WriteText(file, R"({"b": true, "i": 4, "f": 1.5, "s": "text"})");
    Engine::RemoteConfig::SetSourceFile(file);
    // These calls go to the loader without the manager, so no authored value or type takes part,
    // and a missing key answers the default passed in.
    EXPECT_TRUE(loader.HasKey("b"));
    EXPECT_FALSE(loader.HasKey("missing"));
    EXPECT_TRUE(loader.GetBool("b", false));
    EXPECT_EQ(loader.GetInt("i", 0), 4);
    EXPECT_FLOAT_EQ(loader.GetFloat("f", 0), 1.5f);
    EXPECT_EQ(loader.GetString("s", ""), "text");
    EXPECT_EQ(loader.GetString("missing", "fallback"), "fallback");
}
