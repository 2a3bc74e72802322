/*
 * Turns structs described by a static Describe into compact JSON text and back, and compares the
 * text or the members. SaveData takes part in nearly every check: it has a base, an enum, a
 * vector, lists and a nested struct. A read writes into an object that already holds values, so
 * what the text leaves out stays as it was. The error test looks for the path of the broken field
 * in the message and shows that a failed read still applies the good members.
 */
#include "engine/assets/JsonRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

struct Pair {
    int a = 1;
    int b = 2;
    static void Describe(RecordBuilder<Pair>& r) { r.Field("a", &Pair::a).Field("b", &Pair::b); }
};

enum class Level { Easy, Hard };

} // namespace

// The specialization stands outside the unnamed namespace because it belongs to Engine, and it has
// to come before any code that uses the names of Level. The numbers must match the enumerators:
// Easy is 0 and Hard is 1.
template <> struct Engine::EnumNames<Level> {
    static std::vector<std::pair<std::string, int>> Values() { return {{"Easy", 0}, {"Hard", 1}}; }
};

namespace {

struct Stage {
    std::string Name = "intro";
    float Time = 0.5f;
    static void Describe(RecordBuilder<Stage>& r) {
        r.Field("Name", &Stage::Name).Field("Time", &Stage::Time);
    }
};

struct BaseData {
    int Version = 1;
    static void Describe(RecordBuilder<BaseData>& r) { r.Field("Version", &BaseData::Version); }
};

struct SaveData : BaseData {
    int Coins = 0;
    bool IsMuted = false;
    float Volume = 0.8f;
    Level Difficulty = Level::Easy;
    Vector3 Spawn{0.0f};
    std::vector<int> Unlocked;
    std::vector<Stage> Stages;
    Stage Current;

    static void Describe(RecordBuilder<SaveData>& r) {
        // The base comes first, so Version leads the written object, ahead of Coins.
        r.Base<BaseData>()
            .Field("Coins", &SaveData::Coins)
            .Field("IsMuted", &SaveData::IsMuted)
            .Field("Volume", &SaveData::Volume)
            .Field("Difficulty", &SaveData::Difficulty)
            .Field("Spawn", &SaveData::Spawn)
            .Field("Unlocked", &SaveData::Unlocked)
            .Field("Stages", &SaveData::Stages)
            .Field("Current", &SaveData::Current);
    }
};

TEST(JsonRecord, WritesCompactJsonInDeclarationOrder) {
    EXPECT_EQ(ToJson(Pair{}), R"({"a":1,"b":2})");

    SaveData save;
    save.Coins = 12;
    save.Difficulty = Level::Hard;
    save.Spawn = Vector3(1, -2, 0.25f);
    save.Unlocked = {3, 1};
    save.Stages = {Stage{"boss", 1.5f}};
    EXPECT_EQ(ToJson(save),
              R"({"Version":1,"Coins":12,"IsMuted":false,"Volume":0.8,"Difficulty":"Hard",)"
              R"("Spawn":[1.0,-2.0,0.25],"Unlocked":[3,1],"Stages":[{"Name":"boss","Time":1.5}],)"
              R"("Current":{"Name":"intro","Time":0.5}})");
}

TEST(JsonRecord, FloatsAreWrittenShortestAndReadBackExactly) {
    Stage stage;
    for (float value : {0.1f, 0.8f, 1.0f / 3.0f, 1e-7f, 123456.79f, -2.5f, 3e38f}) {
        stage.Time = value;
        const std::string text = ToJson(stage);
        Stage back;
        std::string error;
        ASSERT_TRUE(FromJsonOverwrite(text, back, error)) << error;
        EXPECT_EQ(back.Time, value) << text;
        // The fixed text is 24 characters, so 15 remain for the number. Written with a double's
        // digits, 0.1f would be 0.10000000149011612, which is 19 characters and too long.
        EXPECT_LE(text.size(), std::string(R"({"Name":"intro","Time":})").size() + 15) << text;
    }
    stage.Time = 0.1f;
    EXPECT_EQ(ToJson(stage), R"({"Name":"intro","Time":0.1})");
}

TEST(JsonRecord, ReadsMembersByNameInAnyOrderAndKeepsWhatIsMissing) {
    SaveData save;
    save.Coins = 99;
    std::string error;
    // Future is no member of SaveData and is skipped without an error, and the integer 2 is
    // accepted for a float.
    ASSERT_TRUE(FromJsonOverwrite(R"({"Current": {"Time": 2}, "Difficulty": "Hard", "Unlocked": [7],
                                      "IsMuted": true, "Version": 3, "Future": {"x": 1}})",
                                  save, error))
        << error;
    EXPECT_EQ(save.Version, 3);
    EXPECT_EQ(save.Coins, 99) << "missing members keep their values";
    EXPECT_TRUE(save.IsMuted);
    EXPECT_EQ(save.Difficulty, Level::Hard);
    EXPECT_EQ(save.Unlocked, std::vector<int>{7});
    EXPECT_FLOAT_EQ(save.Current.Time, 2);
    EXPECT_EQ(save.Current.Name, "intro");
    EXPECT_FLOAT_EQ(save.Volume, 0.8f);

    // SaveData has no equality operator, so the round trip is judged by comparing the two texts.
    SaveData copy;
    ASSERT_TRUE(FromJsonOverwrite(ToJson(save), copy, error)) << error;
    EXPECT_EQ(ToJson(copy), ToJson(save));
}

TEST(JsonRecord, WrongTypesAreReportedWithTheField) {
    struct Case {
        const char* Json;
        const char* Expected;
    };
    // 99999999999 is larger than a 32-bit int can hold. The last text ends after 10 characters, so
    // the parser reports the missing value at column 11.
    const Case cases[] = {
        {R"({"Coins": "ten"})", "'Coins'"},
        {R"({"IsMuted": 1})", "'IsMuted'"},
        {R"({"Volume": [1]})", "'Volume'"},
        {R"({"Difficulty": "Impossible"})", "'Difficulty'"},
        {R"({"Spawn": [1, 2]})", "'Spawn'"},
        {R"({"Unlocked": [1, 2.5]})", "'Unlocked[1]'"},
        {R"({"Stages": [{"Name": 4}]})", "'Stages[0].Name'"},
        {R"({"Coins": 99999999999})", "'Coins'"},
        {R"([1, 2])", "not a JSON object"},
        {R"({"Coins": )", "line 1, column 11"},
    };
    for (const Case& c : cases) {
        SaveData save;
        std::string error;
        EXPECT_FALSE(FromJsonOverwrite(c.Json, save, error)) << c.Json;
        EXPECT_NE(error.find(c.Expected), std::string::npos) << c.Json << " -> " << error;
    }

    SaveData save;
    std::string error;
    EXPECT_FALSE(FromJsonOverwrite(R"({"Coins": "ten", "Version": 5})", save, error));
    EXPECT_EQ(save.Coins, 0) << "the broken member keeps its value";
    EXPECT_EQ(save.Version, 5) << "the others are read";
}

} // namespace
