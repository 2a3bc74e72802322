/*
 * Loads scenes, templates and settings from JSON, in memory and from a folder, and checks both the
 * objects built and the errors logged. Component and settings classes are registered by name in
 * the global TypeRegistry first, then texts go into an AssetDatabase, and LoadSceneNow turns a
 * scene into objects in the World. A LogCapture placed before the step under test collects its
 * messages. Two kinds of failure are kept apart: text with a broken structure is refused when
 * added, while a bad field or reference costs one logged error and the rest of the scene still
 * loads.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ObjectTreeAsset.h"

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/object/Transform.h"
#include "engine/world/World.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <stdlib.h>

using namespace Engine;
using namespace Engine::Testing;
namespace fs = std::filesystem;

namespace {

enum class Mood { Calm, Angry };

} // namespace

template <> struct Engine::EnumNames<Mood> {
    static std::vector<std::pair<std::string, int>> Values() { return {{"Calm", 0}, {"Angry", 1}}; }
};

namespace {

struct Waypoint {
    std::string Name;
    Vector3 Point{0.0f};
    static void Describe(RecordBuilder<Waypoint>& b) {
        b.Field("Name", &Waypoint::Name).Field("Point", &Waypoint::Point);
    }
};

class TuningSettings : public SettingsAsset {
public:
    float Speed = 1;
    int Lives = 3;
    static void Describe(RecordBuilder<TuningSettings>& b) {
        b.Field("Speed", &TuningSettings::Speed).Field("Lives", &TuningSettings::Lives);
    }
};

// One field of every kind a data file can set.
class Sampler : public Behaviour {
public:
    bool Flag = false;
    int Count = 0;
    float Speed = 0;
    std::string Title;
    Vector3 Offset{0.0f};
    // A file may give three numbers, read as Euler angles in degrees, or four, read as x, y, z, w.
    Quaternion Turn = Math::Identity();
    Color Tint;
    Mood Temper = Mood::Calm;
    std::vector<int> Numbers;
    std::vector<Waypoint> Route;
    Waypoint Home;
    // Target and Buddy are written as ids in the file. An id may belong to an object or to a
    // component, and for Buddy an id that leads to an object without a Probe is an error.
    Handle<GameObject> Target;
    Handle<Probe> Buddy;
    // Set from the name of a settings asset. The pointer leads to the one instance shared by all
    // users of that asset, so it is const and the component does not own it.
    const TuningSettings* Tuning = nullptr;
    TemplateRef<Probe> Spawn;

    static void Describe(RecordBuilder<Sampler>& b) {
        b.Field("Flag", &Sampler::Flag)
            .Field("Count", &Sampler::Count)
            .Field("Speed", &Sampler::Speed)
            .Field("Title", &Sampler::Title)
            .Field("Offset", &Sampler::Offset)
            .Field("Turn", &Sampler::Turn)
            .Field("Tint", &Sampler::Tint)
            .Field("Temper", &Sampler::Temper)
            .Field("Numbers", &Sampler::Numbers)
            .Field("Route", &Sampler::Route)
            .Field("Home", &Sampler::Home)
            .Field("Target", &Sampler::Target)
            .Field("Buddy", &Sampler::Buddy)
            .Field("Tuning", &Sampler::Tuning)
            .Field("Spawn", &Sampler::Spawn);
    }
};

class SceneFileTest : public WorldFixture {
protected:
    // The classes are registered first because AddSettings fails for a type name the registry does
    // not know. EXPECT is used instead of ASSERT, as a fatal assertion returns from its function
    // and googletest does not allow that in a constructor.
    SceneFileTest() {
        TypeRegistry::Global().RegisterComponent<Sampler>("Sampler");
        TypeRegistry::Global().RegisterSettings<TuningSettings>("TuningSettings");
        EXPECT_TRUE(
            assets.AddSettings("Fast", R"({"type": "TuningSettings", "fields": {"Speed": 9, "Lives": 1}})"));
        EXPECT_TRUE(assets.AddTemplate(
            "Minion", R"({"objects": [{"name": "Minion", "components": [{"type": "Probe"}]}]})"));
    }

    // Looks through the transforms of the world for the object whose full path, such as
    // Parent/Broken, equals the given one. Returns null both when no object matches and when the
    // object has no Sampler. If two objects had the same path, the last one visited would win.
    Sampler* SamplerOn(std::string_view path) {
        GameObject* go = nullptr;
        std::vector<Transform*> all;
        world.FindObjectsOfType(all, true);
        for (Transform* t : all)
            if (t->GetGameObject().Path() == path)
                go = &t->GetGameObject();
        return go ? go->GetComponent<Sampler>() : nullptr;
    }
};

TEST_F(SceneFileTest, AllFieldKindsAndObjectMembersLoad) {
    // Hero sets every Sampler field. Target 2 and Buddy 3 name an object and a component that
    // appear later in the text, so ids cannot be resolved in the order they are read. The second
    // route point and Home each leave out a member, which then has to keep its default.
    ASSERT_TRUE(assets.AddScene("Full", R"({"objects": [
      {"name": "Hero", "layer": 8, "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "components": [{"type": "Sampler", "fields": {
          "Flag": true, "Count": 4, "Speed": 2.5, "Title": "hi", "Offset": [1, 0, -1], "Turn": [90, 0, 0],
          "Tint": "#FF000080", "Temper": "Angry", "Numbers": [1, 2, 3],
          "Route": [{"Name": "a", "Point": [0, 0, 1]}, {"Name": "b"}], "Home": {"Point": [5, 5, 5]},
          "Target": 2, "Buddy": 3, "Tuning": "Fast", "Spawn": "Minion"}}],
       "children": [{"name": "Sidekick", "id": 2, "active": false, "components": [{"type": "Probe", "id": 3}]}]},
      {"name": "Other", "components": [{"type": "Sampler", "fields": {"Tuning": "Fast", "Turn": [0, 0.7071068, 0, 0.7071068]}}]}
    ]})"));
    LogCapture log;
    ASSERT_TRUE(world.LoadSceneNow("Full"));
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().Message;

    Sampler* s = SamplerOn("Hero");
    ASSERT_NE(s, nullptr);
    GameObject& hero = s->GetGameObject();
    EXPECT_EQ(hero.Layer(), 8);
    EXPECT_EQ(hero.Tag(), "Player");
    EXPECT_TRUE(Near(hero.GetTransform().LocalPosition(), Vector3(1, 2, 3)));
    // A turn of 90 degrees about y carries the forward axis from +z to +x.
    EXPECT_TRUE(Near(hero.GetTransform().Forward(), Vector3(1, 0, 0), 1e-5f));
    EXPECT_TRUE(Near(hero.GetTransform().LocalScale(), Vector3(2, 2, 2)));
    EXPECT_TRUE(s->Flag);
    EXPECT_EQ(s->Count, 4);
    EXPECT_FLOAT_EQ(s->Speed, 2.5f);
    EXPECT_EQ(s->Title, "hi");
    EXPECT_TRUE(Near(s->Offset, Vector3(1, 0, -1)));
    EXPECT_TRUE(Near(s->Turn * Vector3(0, 0, 1), Vector3(0, -1, 0), 1e-5f)) << "Euler degrees";
    EXPECT_FLOAT_EQ(s->Tint.r, 1);
    EXPECT_FLOAT_EQ(s->Tint.g, 0);
    // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(s->Tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(s->Temper, Mood::Angry);
    EXPECT_EQ(s->Numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(s->Route.size(), 2u);
    EXPECT_EQ(s->Route[1].Name, "b");
    EXPECT_TRUE(Near(s->Route[0].Point, Vector3(0, 0, 1)));
    EXPECT_TRUE(Near(s->Home.Point, Vector3(5, 5, 5)));
    EXPECT_EQ(s->Home.Name, "") << "a member the data leaves out keeps its default";
    EXPECT_EQ(s->Target.Get(), &hero.ChildObject(0));
    EXPECT_FALSE(s->Target->ActiveSelf());
    EXPECT_EQ(s->Buddy.Get(), hero.ChildObject(0).GetComponent<Probe>());
    ASSERT_NE(s->Tuning, nullptr);
    EXPECT_FLOAT_EQ(s->Tuning->Speed, 9);
    EXPECT_EQ(s->Tuning->Name(), "Fast");
    EXPECT_EQ(SamplerOn("Other")->Tuning, s->Tuning) << "one shared instance per settings asset";
    // 0.7071068 is both the sine and the cosine of 45 degrees, half the angle, so this quaternion
    // is a turn of 90 degrees about y.
    EXPECT_TRUE(Near(SamplerOn("Other")->Turn * Vector3(0, 0, 1), Vector3(1, 0, 0), 1e-5f)) << "x, y, z, w";

    Probe* minion = world.Instantiate(s->Spawn);
    ASSERT_NE(minion, nullptr);
    EXPECT_EQ(minion->Name(), "Minion");
}

// One broken object and what its load must report. Title also becomes part of the test name, so no
// two cases may have titles that turn into the same identifier.
struct BrokenCase {
    const char* Title;
    const char* BrokenObject; // the JSON of an object named "Broken", placed under "Parent"
    const char* Field;        // what the error must name besides the file and the object path
    int CountAfterLoad;       // the Sampler's Count: the fields that were fine still load
};

// googletest finds this by its name and argument type and prints the title; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.Title; }

class BrokenSceneTest : public SceneFileTest, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSceneTest, LogsFileObjectAndFieldAndLoadsTheRest) {
    const BrokenCase& c = GetParam();
    // Parent has id 1, which the cases use both as an object that has no Probe and as an id that
    // is already taken. Fine comes after the broken object, so it shows that loading goes on past
    // the error.
    const std::string scene = std::string(R"({"objects": [
      {"name": "Parent", "id": 1, "children": [)") +
                              c.BrokenObject + R"(]},
      {"name": "Fine", "components": [{"type": "Sampler", "fields": {"Count": 7}}]}
    ]})";
    LogCapture log;
    ASSERT_TRUE(assets.AddScene("Broken", scene)) << (log.Entries().empty() ? "" : log.Entries()[0].Message);
    ASSERT_TRUE(world.LoadSceneNow("Broken"));

    ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.Title;
    const std::string& message = log.Entries()[0].Message;
    EXPECT_NE(message.find("Broken.json"), std::string::npos) << message;
    EXPECT_NE(message.find("Parent/Broken"), std::string::npos) << message;
    EXPECT_NE(message.find(c.Field), std::string::npos) << message;

    ASSERT_NE(SamplerOn("Fine"), nullptr);
    EXPECT_EQ(SamplerOn("Fine")->Count, 7);
    Sampler* broken = SamplerOn("Parent/Broken");
    ASSERT_NE(broken, nullptr) << "the broken object loads too";
    EXPECT_EQ(broken->Count, c.CountAfterLoad);
    world.Step(1.0f / 60.0f);
}

// Count is expected as 2 where another member is broken and as 0, its default, where Count itself
// is. 1e39 is above the largest float of about 3.4e38, and 3000000000 is above the 32-bit int
// maximum of 2147483647. 18446744073709551615 is 2 to the power 64 minus 1 and would wrap to -1 in
// a signed 64-bit integer. The last case gives the Sampler id -1, so such a wrap would find that
// component and not end in the expected error about an unknown id.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSceneTest,
    testing::Values(
        BrokenCase{
            "unknown component class",
            R"({"name": "Broken", "components": [{"type": "Missing"}, {"type": "Sampler", "fields": {"Count": 2}}]})",
            "Missing", 2},
        BrokenCase{
            "unknown field",
            R"({"name": "Broken", "components": [{"type": "Sampler", "fields": {"Cuont": 1, "Count": 2}}]})",
            "'Cuont'", 2},
        BrokenCase{"field of the wrong type",
                   R"({"name": "Broken", "components": [{"type": "Sampler", "fields": {"Count": "many"}}]})",
                   "'Count'", 0},
        BrokenCase{
            "reference to an id that does not exist",
            R"({"name": "Broken", "components": [{"type": "Sampler", "fields": {"Target": 99, "Count": 2}}]})",
            "'Target'", 2},
        BrokenCase{
            "reference to an object without that component",
            R"({"name": "Broken", "components": [{"type": "Sampler", "fields": {"Buddy": 1, "Count": 2}}]})",
            "'Buddy'", 2},
        BrokenCase{
            "missing settings asset",
            R"({"name": "Broken", "components": [{"type": "Sampler", "fields": {"Tuning": "Slow", "Count": 2}}]})",
            "'Tuning'", 2},
        BrokenCase{
            "missing template",
            R"({"name": "Broken", "components": [{"type": "Sampler", "fields": {"Spawn": "Nope", "Count": 2}}]})",
            "'Spawn'", 2},
        BrokenCase{
            "bad list element",
            R"({"name": "Broken", "components": [{"type": "Sampler", "fields": {"Numbers": [1, "x"], "Count": 2}}]})",
            "'Numbers[1]'", 2},
        BrokenCase{
            "bad nested member",
            R"({"name": "Broken", "components": [{"type": "Sampler", "fields": {"Home": {"Point": "up"}, "Count": 2}}]})",
            "'Home.Point'", 2},
        BrokenCase{
            "unknown enum value",
            R"({"name": "Broken", "components": [{"type": "Sampler", "fields": {"Temper": "Sleepy", "Count": 2}}]})",
            "'Temper'", 2},
        BrokenCase{
            "bad position",
            R"({"name": "Broken", "position": [1, 2], "components": [{"type": "Sampler", "fields": {"Count": 2}}]})",
            "'position'", 2},
        BrokenCase{
            "layer out of range",
            R"({"name": "Broken", "layer": 40, "components": [{"type": "Sampler", "fields": {"Count": 2}}]})",
            "'layer'", 2},
        BrokenCase{
            "tag that is not a string",
            R"({"name": "Broken", "tag": 5, "components": [{"type": "Sampler", "fields": {"Count": 2}}]})",
            "'tag'", 2},
        BrokenCase{
            "active flag that is not a flag",
            R"({"name": "Broken", "active": "yes", "components": [{"type": "Sampler", "fields": {"Count": 2}}]})",
            "'active'", 2},
        BrokenCase{
            "enabled flag that is not a flag",
            R"({"name": "Broken", "components": [{"type": "Sampler", "enabled": 0, "fields": {"Count": 2}}]})",
            "'enabled'", 2},
        BrokenCase{
            "id used twice",
            R"({"name": "Broken", "id": 1, "components": [{"type": "Sampler", "fields": {"Count": 2}}]})",
            "id 1", 2},
        BrokenCase{
            "float beyond a float",
            R"({"name": "Broken", "components": [{"type": "Sampler", "fields": {"Speed": 1e39, "Count": 2}}]})",
            "field 'Speed': the number 1e+39 does not fit a float", 2},
        BrokenCase{
            "float far beyond a float",
            R"({"name": "Broken", "components": [{"type": "Sampler", "fields": {"Speed": -1e300, "Count": 2}}]})",
            "field 'Speed'", 2},
        BrokenCase{
            "integer of 64 bits",
            R"({"name": "Broken", "components": [{"type": "Sampler", "fields": {"Count": 18446744073709551615}}]})",
            "field 'Count': the integer 18446744073709551615 does not fit an int", 0},
        BrokenCase{
            "integer past the int range",
            R"({"name": "Broken", "components": [{"type": "Sampler", "fields": {"Count": 3000000000}}]})",
            "field 'Count'", 0},
        BrokenCase{
            "enum number that names no value",
            R"({"name": "Broken", "components": [{"type": "Sampler", "fields": {"Temper": 7, "Count": 2}}]})",
            "field 'Temper': the number 7 is no value of Mood", 2},
        BrokenCase{"list element of 64 bits",
                   R"({"name": "Broken", "components": [{"type": "Sampler", "fields":
                        {"Numbers": [1, 18446744073709551615], "Count": 2}}]})",
                   "'Numbers[1]'", 2},
        BrokenCase{
            "position beyond a float",
            R"({"name": "Broken", "position": [0, 1e39, 0], "components": [{"type": "Sampler", "fields":
                        {"Count": 2}}]})",
            "member 'position': Vector3 element 1", 2},
        BrokenCase{
            "object id of 64 bits",
            R"({"name": "Broken", "id": 18446744073709551615, "components": [{"type": "Sampler", "fields":
                        {"Count": 2}}]})",
            "member 'id' must be an integer from", 2},
        BrokenCase{"reference by an id of 64 bits, which is not -1",
                   R"({"name": "Broken", "components": [{"type": "Sampler", "id": -1, "fields":
                        {"Buddy": 18446744073709551615, "Count": 2}}]})",
                   "field 'Buddy': no object or component with id 18446744073709551615", 2}),
    [](const testing::TestParamInfo<BrokenCase>& info) {
        // Test names may hold only letters, digits and underscores, so each other character of the
        // title is replaced: "integer of 64 bits" becomes integer_of_64_bits.
        std::string name;
        // The cast to unsigned char is needed because isalnum is undefined for a negative char.
        for (const char* p = info.param.Title; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(SceneFileTest, AFileThatIsNotASceneIsRejectedWithItsProblem) {
    struct Case {
        const char* Json;
        const char* Expected;
    };
    // Each text fails at a different level: JSON syntax, the shape of the top object, a top member
    // no scene has, a misspelled member of a nested object reported with its path A/B, and a
    // component without a type. An unknown member is an error in a scene, while FromJsonOverwrite
    // skips one in a record.
    const Case cases[] = {
        {R"({"objects": [{"name": "A",)", "not valid JSON"},
        {R"([1, 2])", "\"objects\" array"},
        {R"({"objects": [], "extra": 1})", "unknown member 'extra'"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "positon": [0, 0, 0]}]}]})",
         "'A/B': unknown member 'positon'"},
        {R"({"objects": [{"name": "A", "components": [{"fields": {}}]}]})", "\"type\""},
    };
    ASSERT_TRUE(assets.AddScene("Bad", R"({"objects": [{"name": "Survivor"}]})"));
    ASSERT_TRUE(world.LoadSceneNow("Bad"));
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(assets.AddScene("Bad", c.Json)) << c.Json;
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.Json;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Bad.json")) << log.Entries()[0].Message;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.Expected)) << log.Entries()[0].Message;
    }
    EXPECT_NE(world.Find("Survivor"), nullptr);
}

TEST_F(SceneFileTest, NestingTooDeepIsRefusedBeforeAnythingIsBuilt) {
    // Objects nested `depth` deep: A/A/A..., with an extra text inside the last one.
    auto chain = [](int depth, const std::string& last = "") {
        std::string text = R"({"objects": [)";
        // For depth 2 the result is {"objects": [{"name": "A", "children": [{"name": "A"}]}]}. The
        // first object stands directly in the objects array, so it gets no children prefix.
        for (int i = 0; i < depth; ++i)
            text += std::string(i ? R"(, "children": [)" : "") + R"({"name": "A")";
        text += last;
        // Closes from the innermost object outward: each nested one also closes the children array
        // around it, and the outermost leaves its array to the final text.
        for (int i = 0; i < depth; ++i)
            text += i + 1 < depth ? "}]" : "}";
        return text + "]}";
    };
    struct Case {
        std::string Json;
        const char* Says;
    };
    // Two limits are at work. 101 objects take 2 levels for the outer object and its array, 101
    // for the objects and 100 for the children arrays, 203 in all, so the parser's limit of 256
    // lets them through and the limit on children stops them. 20000 objects and 100000 brackets
    // run into the parser's limit. The last text never closes its brackets, yet the depth is what
    // gets reported.
    const Case cases[] = {
        {chain(20000), "not valid JSON: line 1, column"},
        {chain(101), "children nest deeper than 100 levels"},
        {chain(1,
               R"(, "components": [{"type": "Sampler", "fields": {"Numbers": )" + std::string(100000, '[')),
         "arrays and objects nest deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        for (bool isTemplate : {false, true}) {
            LogCapture log;
            EXPECT_FALSE(isTemplate ? assets.AddTemplate("Deep", c.Json) : assets.AddScene("Deep", c.Json))
                << c.Says;
            ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.Says;
            EXPECT_TRUE(log.Contains(LogLevel::Error, "Deep.json: "))
                << log.Entries()[0].Message.substr(0, 200);
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.Says)) << log.Entries()[0].Message.substr(0, 200);
        }
    }

    // 100 levels are still accepted, so the limit is inclusive.
    ASSERT_TRUE(assets.AddScene("Deepest", chain(100)));
    ASSERT_TRUE(world.LoadSceneNow("Deepest"));
    size_t depth = 0;
    for (const Transform* t = &world.Find("A")->GetTransform(); t;
         t = t->ChildCount() ? &t->GetChild(0) : nullptr)
        ++depth;
    EXPECT_EQ(depth, 100u);
}

TEST_F(SceneFileTest, BrokenSettingsAssetsAreReported) {
    LogCapture log;
    EXPECT_FALSE(assets.AddSettings("Nonsense", "{"));
    EXPECT_FALSE(assets.AddSettings("Unknown", R"({"type": "NoSuchSettings"})"));
    EXPECT_FALSE(assets.AddSettings("Deep", R"({"type": "TuningSettings", "fields": {"Speed": )" +
                                                std::string(100000, '[')));
    // 1e400 is beyond even a double, so the parser itself fails and the asset is refused. 1e39
    // would fit a double and only break the one field.
    EXPECT_FALSE(assets.AddSettings("Huge", R"({"type": "TuningSettings", "fields": {"Speed": 1e400}})"));
    EXPECT_TRUE(assets.AddSettings("Partial",
                                   R"({"type": "TuningSettings", "fields": {"Speed": "fast", "Lives": 5}})"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nonsense.json"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Unknown.json: there is no settings class named [NoSuchSettings]"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Partial.json: settings TuningSettings, field 'Speed'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Deep.json: not valid JSON: line 1, column"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Huge.json: not valid JSON: number overflow parsing '1e400'"));
    const TuningSettings* partial = assets.Settings<TuningSettings>("Partial");
    ASSERT_NE(partial, nullptr);
    EXPECT_FLOAT_EQ(partial->Speed, 1) << "the broken field keeps its default";
    EXPECT_EQ(partial->Lives, 5);
    EXPECT_EQ(assets.FindSettings("Nonsense"), nullptr);
    EXPECT_EQ(assets.FindSettings("Missing"), nullptr);
}

// Scenes, templates and settings read from an assets folder on disk.
class AssetFolderTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterProbe();
        TypeRegistry::Global().RegisterComponent<Sampler>("Sampler");
        TypeRegistry::Global().RegisterSettings<TuningSettings>("TuningSettings");
        // mkdtemp overwrites the six X characters in the string it is given, so it needs a
        // writable buffer. root is assigned only after success, because TearDown deletes
        // everything below it.
        std::string pattern = (fs::temp_directory_path() / "qb-assets-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        for (const char* folder : {"scenes", "templates", "settings"})
            fs::create_directories(root / folder);
    }
    void TearDown() override { fs::remove_all(root); }
    // The stream is a temporary that is closed at the end of the statement, so the text is in the
    // file before an AssetDatabase reads it. The folder has to exist already.
    void Write(const fs::path& relative, const std::string& text) { std::ofstream(root / relative) << text; }

    fs::path root;
};

TEST_F(AssetFolderTest, FilesAreFoundByNameAndProblemsNameTheirPath) {
    Write("settings/Fast.json", R"({"type": "TuningSettings", "fields": {"Speed": 4}})");
    Write("templates/Minion.json", R"({"objects": [{"name": "Minion", "components": [{"type": "Probe"}]}]})");
    Write("scenes/Level.json", R"({"objects": [{"name": "Hero", "components": [
        {"type": "Sampler", "fields": {"Tuning": "Fast", "Spawn": "Minion", "Count": "x"}}]}]})");
    Write("scenes/Broken.json", R"({"objects": )");
    // db is declared before world, which is given a pointer to it, so that the world is destroyed
    // first.
    AssetDatabase db(root);
    World world;
    world.SetAssets(&db);
    LogCapture log;
    EXPECT_TRUE(db.HasScene("Level"));
    // Joined to the scenes folder, this name would lead back to the real Level.json, so a plain
    // file check would accept it. Names that climb out of the folder are not scenes.
    EXPECT_FALSE(db.HasScene("../scenes/Level"));
    ASSERT_TRUE(world.LoadSceneNow("Level"));
    Sampler* s = world.FindObjectOfType<Sampler>();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->Tuning, nullptr);
    EXPECT_FLOAT_EQ(s->Tuning->Speed, 4);
    EXPECT_EQ(s->Spawn.Asset(), db.FindTemplate("Minion"));
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, (root / "scenes" / "Level.json").string() + ": object 'Hero'"));

    log.Clear();
    EXPECT_FALSE(world.LoadScene("Broken"));
    EXPECT_FALSE(world.LoadScene("Broken"));
    EXPECT_EQ(log.Count(LogLevel::Error, (root / "scenes" / "Broken.json").string() + ": not valid JSON"), 1)
        << "a broken file is reported once";
    EXPECT_FALSE(world.LoadScene("../scenes/Level"));
    // Failed loads leave the running scene in place.
    EXPECT_NE(world.FindObjectOfType<Sampler>(), nullptr);

    // A new database has not reported Broken yet, so ValidateAll has to read the files and count
    // the problem itself.
    LogCapture quiet;
    AssetDatabase fresh(root);
    EXPECT_GE(fresh.ValidateAll(), 1); // at least the scene that does not parse
}

} // namespace
