/*
 * Checks how authored setting groups become a table of keys and how typed reads answer from it. A
 * read finds the authored entry and compares its type before an installed loader is asked; a
 * fitting loader value is written into the authored settings and stays there. A missing key or
 * another type logs an error and answers the caller's default. The settings are built in memory by
 * small helpers, and the fixture creates a new world and manager for each test, since the manager
 * is reached through static calls.
 */
#include "core/SettingSystem/SettingsManager.h"

#include "core/CoreTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <variant>

using namespace Tovarin::Core::SettingSystem;
using Engine::LogCapture;
using Engine::LogLevel;

namespace {

// Takes the name as it is, so tests can author names with spaces, names that start with a digit,
// or empty ones.
SettingParameter Parameter(std::string name, SerializedValue value) {
    SettingParameter p;
    p.Name = std::move(name);
    p.ParameterValue = std::move(value);
    return p;
}

// Sets the type tag along with the field, because typed reads go by the tag and not by which field
// is filled.
SerializedValue Bool(bool v) {
    SerializedValue s;
    s.ValueType = SerializedValueType::Bool;
    s.BoolValue = v;
    return s;
}
SerializedValue Int(int v) {
    SerializedValue s;
    s.ValueType = SerializedValueType::Int;
    s.IntValue = v;
    return s;
}
// Leaves the tag alone, as Float is its default. IntValue stays 0, which a later test uses to show
// that nothing was written to it.
SerializedValue Float(float v) {
    SerializedValue s;
    s.FloatValue = v;
    return s;
}
SerializedValue String(std::string v) {
    SerializedValue s;
    s.ValueType = SerializedValueType::String;
    s.StringValue = std::move(v);
    return s;
}

SettingParameterGroup Group(std::string name, std::vector<SettingParameter> parameters) {
    SettingParameterGroup g;
    g.Name = std::move(name);
    g.Parameters = std::move(parameters);
    return g;
}

// Answers from a table and counts what it is asked.
class TableLoader : public ISettingsLoader {
public:
    // The transparent comparison std::less<> lets find and count take a string_view without
    // building a std::string.
    std::map<std::string, std::variant<bool, int, float, std::string>, std::less<>> Values;
    // Mutable because the getters of the interface are const. HasKey is not counted, just the
    // typed reads.
    mutable int Reads = 0;

    void UpdateAll() const override {}
    bool HasKey(std::string_view key) const override { return Values.count(key) > 0; }
    bool GetBool(std::string_view key, bool d) const override { return Get(key, d); }
    int GetInt(std::string_view key, int d) const override { return Get(key, d); }
    float GetFloat(std::string_view key, float d) const override { return Get(key, d); }
    // The default is turned into a std::string first, since the type of that argument selects the
    // variant alternative and string_view is not one of them.
    std::string GetString(std::string_view key, std::string_view d) const override {
        return Get(key, std::string(d));
    }

private:
    // Asks for the alternative before std::get, which would throw on another type. A key that
    // holds the int 9 therefore answers GetFloat with the default, just like a missing key.
    template <class T> T Get(std::string_view key, T d) const {
        ++Reads;
        auto it = Values.find(key);
        return it != Values.end() && std::holds_alternative<T>(it->second) ? std::get<T>(it->second) : d;
    }
};

// The settings outlive the world, as an asset outlives the scene that refers to it.
class SettingsManagerTest : public testing::Test {
protected:
    void SetUp() override {
        settings.ParameterGroups = {
            Group("Audio", {Parameter("Volume", Float(0.8f)), Parameter("Music Volume", Float(0.5f)),
                            Parameter("Muted", Bool(true))}),
            Group("Game", {Parameter("Lives", Int(3)), Parameter("Title", String("Quell"))}),
        };
        // Held by pointer so that a test can destroy the world with its manager and build another
        // one.
        world = std::make_unique<Engine::World>();
        world->CreateGameObject("Settings").AddComponent<SettingsManager>();
        SettingsManager::SetSettings(&settings);
    }
    void TearDown() override {
        // The loaders are locals of the test bodies and end with them, so the static reference to
        // one must not reach the next test.
        SettingsManager::SetSettingsLoader(nullptr);
        world.reset();
    }

    // Refers into the settings themselves, so a test can see whether an override was written
    // there. Authored(1, 0), for example, is Game.Lives.
    SerializedValue& Authored(size_t group, size_t parameter) {
        return settings.ParameterGroups[group].Parameters[parameter].ParameterValue;
    }

    GameSettings settings;
    std::unique_ptr<Engine::World> world;
};

} // namespace

TEST_F(SettingsManagerTest, KeysJoinGroupAndParameterWithoutDisallowedCharacters) {
    settings.ParameterGroups.push_back(Group("", {Parameter("Nameless", Int(1))}));
    settings.ParameterGroups.push_back(Group("Extra", {Parameter("", Int(1)), Parameter("9Lives", Int(9))}));
    settings.ParameterGroups.push_back(Group("Audio", {Parameter("Lautstärke", Float(0.4f))}));
    LogCapture log;
    // SetUp has already built a table from the shorter list; the groups added above take effect
    // when this call builds it again.
    SettingsManager::SetSettings(&settings);
    // The message is evaluated just when the check fails, so the first entry is not touched while
    // the list is empty.
    EXPECT_TRUE(log.Entries().empty()) << "the table is built without logging: " << log.Entries()[0].Message;

    // Cleaning removes the space from "Music Volume" but keeps the ä. "9Lives" raises no
    // complaint, as its full key starts with the letter of the group.
    for (const char* key : {"Audio.Volume", "Audio.MusicVolume", "Audio.Muted", "Game.Lives", "Game.Title",
                            "Extra.9Lives", "Audio.Lautstärke"})
        EXPECT_TRUE(SettingsManager::HasKey(key)) << key;
    // Lookups are exact and the requested key is not cleaned, so even the authored spelling with
    // the space misses. Parameters without a name or without a group get no entry.
    for (const char* key :
         {"Audio.Music Volume", ".Nameless", "Extra.", "audio.volume", "Volume", "Audio.Lautstrke"})
        EXPECT_FALSE(SettingsManager::HasKey(key)) << key;
    EXPECT_FLOAT_EQ(SettingsManager::GetFloat("Audio.MusicVolume", 0), 0.5f);
}

TEST_F(SettingsManagerTest, TheFirstParameterOfAKeyWins) {
    // Cleaned to "Volume", this collides inside the group, while the second Audio group below
    // collides across groups. The first value, 0.8, answers in both cases.
    settings.ParameterGroups[0].Parameters.push_back(Parameter("Vol ume", Float(0.1f)));
    settings.ParameterGroups.push_back(Group("Audio", {Parameter("Volume", Float(0.2f))}));
    LogCapture log;
    SettingsManager::SetSettings(&settings);
    EXPECT_FLOAT_EQ(SettingsManager::GetFloat("Audio.Volume", 0), 0.8f);
    EXPECT_TRUE(log.Entries().empty()) << "duplicates are dropped silently";
}

TEST_F(SettingsManagerTest, TypedReadsAnswerTheAuthoredValue) {
    LogCapture log;
    // The defaults passed in this test differ from the authored values, so a read that fell back
    // to one would be noticed.
    EXPECT_FLOAT_EQ(SettingsManager::GetFloat("Audio.Volume", -1), 0.8f);
    EXPECT_TRUE(SettingsManager::GetBool("Audio.Muted", false));
    EXPECT_EQ(SettingsManager::GetInt("Game.Lives", -1), 3);
    EXPECT_EQ(SettingsManager::GetString("Game.Title", "none"), "Quell");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SettingsManagerTest, MissingKeysAndOtherTypesLogAnErrorAndAnswerTheDefault) {
    LogCapture log;
    // Types are not converted: the authored 0.8 does not become an int, and the caller gets 42.
    EXPECT_EQ(SettingsManager::GetInt("Audio.Volume", 42), 42);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Setting with key: [Audio.Volume] has type: [Float], not: [Int]!"));
    EXPECT_EQ(SettingsManager::GetString("Game.Lives", "x"), "x");
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Setting with key: [Game.Lives] has type: [Int], not: [String]!"));
    EXPECT_FALSE(SettingsManager::GetBool("Game.Title", false));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Setting with key: [Game.Title] has type: [String], not: [Bool]!"));
    EXPECT_FLOAT_EQ(SettingsManager::GetFloat("Audio.Muted", 7), 7);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Setting with key: [Audio.Muted] has type: [Bool], not: [Float]!"));
    EXPECT_FLOAT_EQ(SettingsManager::GetFloat("Audio.Pitch", 1.5f), 1.5f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "There is no setting with key: [Audio.Pitch]!"));
    // One entry for each of the five reads, four for a wrong type and one for the missing key.
    EXPECT_EQ(log.Entries().size(), 5u);
}

TEST_F(SettingsManagerTest, ALoaderValueWinsAndStaysAfterTheLoaderIsRemoved) {
    TableLoader loader;
    // The literals carry the exact types, since the loader answers just when the stored
    // alternative matches the requested one.
    loader.Values = {{"Audio.Volume", 0.25f}, {"Game.Lives", 5}, {"Game.Title", std::string("Remote")}};
    SettingsManager::SetSettingsLoader(&loader);
    EXPECT_EQ(SettingsManager::SettingsLoader(), &loader);

    EXPECT_FLOAT_EQ(SettingsManager::GetFloat("Audio.Volume", 0), 0.25f);
    EXPECT_EQ(SettingsManager::GetInt("Game.Lives", 0), 5);
    EXPECT_EQ(SettingsManager::GetString("Game.Title", ""), "Remote");
    EXPECT_TRUE(SettingsManager::GetBool("Audio.Muted", false))
        << "a key the loader lacks reads the authored value";
    EXPECT_EQ(Authored(1, 0).IntValue, 5) << "the override is written into the authored value itself";

    SettingsManager::SetSettingsLoader(nullptr);
    // With the loader gone, 0.25 can come just from the authored value that the earlier read
    // replaced; the original 0.8 is not restored.
    EXPECT_FLOAT_EQ(SettingsManager::GetFloat("Audio.Volume", 0), 0.25f);
    EXPECT_EQ(SettingsManager::GetString("Game.Title", ""), "Remote");
}

TEST_F(SettingsManagerTest, TheLoaderIsNotAskedWhenTheAuthoredTypeDiffers) {
    TableLoader loader;
    // An int under a key authored as Float. It would fit the GetInt below, but the authored type
    // is compared first, so the loader counts no read and neither field changes.
    loader.Values = {{"Audio.Volume", 9}};
    SettingsManager::SetSettingsLoader(&loader);
    LogCapture log;
    EXPECT_EQ(SettingsManager::GetInt("Audio.Volume", -1), -1);
    EXPECT_EQ(loader.Reads, 0);
    EXPECT_EQ(Authored(0, 0).IntValue, 0);
    EXPECT_FLOAT_EQ(Authored(0, 0).FloatValue, 0.8f);
}

// The loader holds the key, but with a value of another type than the authored one ("loud" for a
// volume): it is ignored and the authored value stays, for this read and every later one.
TEST_F(SettingsManagerTest, ALoaderValueOfAnotherTypeLeavesTheAuthoredValue) {
    TableLoader loader;
    loader.Values = {{"Audio.Volume", std::string("loud")}, {"Game.Lives", 2.5f}, {"Audio.Muted", 1}};
    SettingsManager::SetSettingsLoader(&loader);
    // The second round shows that the first did not store a fallback: the defaults 0.1, -1 and
    // false differ from the authored 0.8, 3 and true.
    for (int read = 0; read < 2; ++read) {
        EXPECT_FLOAT_EQ(SettingsManager::GetFloat("Audio.Volume", 0.1f), 0.8f) << read;
        EXPECT_EQ(SettingsManager::GetInt("Game.Lives", -1), 3) << read;
        EXPECT_TRUE(SettingsManager::GetBool("Audio.Muted", false)) << read;
    }
    SettingsManager::SetSettingsLoader(nullptr);
    EXPECT_FLOAT_EQ(SettingsManager::GetFloat("Audio.Volume", 0.1f), 0.8f);
    EXPECT_FLOAT_EQ(Authored(0, 0).FloatValue, 0.8f);
    EXPECT_EQ(Authored(1, 0).IntValue, 3);
}

TEST_F(SettingsManagerTest, SettingNewSettingsRebuildsTheTable) {
    GameSettings other;
    other.ParameterGroups = {Group("Video", {Parameter("Fps", Int(30))})};
    SettingsManager::SetSettings(&other);
    EXPECT_EQ(SettingsManager::Settings(), &other);
    EXPECT_TRUE(SettingsManager::HasKey("Video.Fps"));
    EXPECT_FALSE(SettingsManager::HasKey("Audio.Volume"));
    // Switches back before the local settings are destroyed, because the manager in the fixture's
    // world lives on until TearDown.
    SettingsManager::SetSettings(&settings);
}

TEST_F(SettingsManagerTest, WithoutSettingsEveryReadAnswersTheDefault) {
    LogCapture log;
    // Null is accepted: it logs an error and leaves no keys, so the read below answers 11 although
    // Game.Lives was authored as 3.
    SettingsManager::SetSettings(nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[SettingsManager] has no [GameSettings]"));
    EXPECT_FALSE(SettingsManager::HasKey("Audio.Volume"));
    EXPECT_EQ(SettingsManager::GetInt("Game.Lives", 11), 11);
}

// The table refers to the settings of the manager that built it; it must not outlive that manager.
TEST_F(SettingsManagerTest, ANewManagerBuildsItsOwnTable) {
    // Makes sure the first manager has built its table, or the missing key further down would
    // prove nothing.
    ASSERT_TRUE(SettingsManager::HasKey("Audio.Volume"));
    world.reset();
    auto assets = std::make_unique<Engine::AssetDatabase>(std::filesystem::temp_directory_path() /
                                                          "qb-core-tests-no-assets");
    // The texts below refer to GameSettings and SettingsManager by name, so these types must be
    // registered before they are parsed.
    Tovarin::Core::RegisterCoreTypes();
    // Gamma gives no ValueType and is read as a Float, while Fps has to name Int.
    ASSERT_TRUE(assets->AddSettings("Keyed", R"({"type": "GameSettings", "fields": {"ParameterGroups": [
        {"Name": "Video", "Parameters": [
            {"Name": "Fps", "ParameterValue": {"ValueType": "Int", "IntValue": 60}},
            {"Name": "Gamma", "ParameterValue": {"FloatValue": 2.2}}]}]}})"));
    ASSERT_TRUE(assets->AddScene("Start", R"({"objects": [
        {"name": "Settings", "components": [{"type": "SettingsManager", "fields": {"settings": "Keyed"}}]}]})"));
    world = std::make_unique<Engine::World>();
    world->SetAssets(assets.get());
    // SetSettings is not called for this manager: its settings come from the scene field, and its
    // keys must come from them as well.
    ASSERT_TRUE(world->LoadSceneNow("Start"));

    LogCapture log;
    EXPECT_FALSE(SettingsManager::HasKey("Audio.Volume"));
    EXPECT_EQ(SettingsManager::GetInt("Video.Fps", 0), 60);
    EXPECT_NEAR(SettingsManager::GetFloat("Video.Gamma", 0), 2.2f, 1e-6);
    EXPECT_TRUE(log.Entries().empty());
    world.reset(); // before the assets it refers to
}
